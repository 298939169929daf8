#!/usr/bin/env python3
"""Tests of tools/check-layers.py on small trees made for each case.

Run: /usr/bin/python3 tools/check_layers_test.py
"""
import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")

# Two platform components (lo below hi), two modules (foundation below
# toolkit); foundation has the areas base < top (no "may use" lists: each area
# may include the areas listed before it).
BASE_TREE = {
    "README.md": "| folder | library |\n|---|---|\n| `foundation` | `KxFoundation20` |\n"
                 "| `toolkit` | `KxToolkit20` |\n",
    "platform/README.md": "- `lo`: low.\n- `hi`: high.\n",
    "platform/lo/include/lo/Lo.h": "#pragma once\n",
    "platform/hi/include/hi/Hi.h": "#include <lo/Lo.h>\n",
    "foundation/README.md": "Areas:\n\n- `base`: low.\n- `top`: high.\n",
    "foundation/include/base/foundation/Base.h": "#include <hi/Hi.h>\n#include <vector>\n",
    "foundation/include/top/foundation/Top.h": "#include <foundation/Base.h>\n",
    "foundation/src/base/Private.h": "#pragma once\n",
    "foundation/src/base/Base.cpp": '#include <foundation/Base.h>\n#include "Private.h"\n',
    "foundation/src/top/Top.cpp": '#include <foundation/Top.h>\n#include "Private.h"\n',
    "foundation/tests/data/fixture.txt": "",
    "toolkit/include/toolkit/Tool.h": "#include <foundation/Top.h>\n",
}


def write_tree(root, extra):
    files = dict(BASE_TREE)
    files.update(extra)
    for rel, text in files.items():
        if text is None:
            continue
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run(extra):
    """(exit status, output) of the check on BASE_TREE plus `extra` (a None
    content removes a file)."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, extra)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def run_allowing(extra, allowed):
    """run() in-process with the split-class allow-list replaced by `allowed`."""
    found = importlib.util.spec_from_file_location("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    module.SPLIT_ALLOWED = allowed
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, extra)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = module.main(["check-layers.py", root])
        return status, out.getvalue()


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_whose_includes_run_down_passes(self):
        status, out = run({})
        self.assertEqual(status, 0, out)

    def test_the_module_order_comes_from_the_readme_table(self):
        swapped = "| `toolkit` | `KxToolkit20` |\n| `foundation` | `KxFoundation20` |\n"
        status, out = run({"README.md": swapped})
        self.assertEqual(status, 1, out)
        self.assertIn("module toolkit includes the higher module foundation", out)
        status, _ = run({"README.md": "No table here.\n"})
        self.assertEqual(status, 2)

    def test_each_upward_include_is_listed_with_its_line_and_rule(self):
        cases = [
            ("platform/lo/src/Lo.cpp", "// lo\n#include <hi/Hi.h>\n",
             "platform/lo/src/Lo.cpp:2: #include hi/Hi.h", "component lo includes the higher component hi"),
            ("platform/hi/src/Hi.cpp", "#include <foundation/Base.h>\n",
             "platform/hi/src/Hi.cpp:1:", "platform hi includes system foundation"),
            ("foundation/src/base/Up.cpp", "#include <toolkit/Tool.h>\n",
             "foundation/src/base/Up.cpp:1:", "module foundation includes the higher module toolkit"),
            ("foundation/src/base/Area.cpp", '#include "foundation/Top.h"\n',
             "foundation/src/base/Area.cpp:1:", "area foundation/base includes the higher area foundation/top"),
            ("foundation/tests/base/t_test.cpp", "#include <toolkit/Tool.h>\n",
             "foundation/tests/base/t_test.cpp:1:", "module foundation includes the higher module toolkit"),
            ("toolkit/src/Tool.cpp", "#include <foundation/Top.h>\n#include <examples/Ex.h>\n",
             "toolkit/src/Tool.cpp:2:", "system toolkit includes top examples"),
        ]
        for rel, text, where, rule in cases:
            with self.subTest(rel=rel):
                status, out = run({rel: text, "examples/include/examples/Ex.h": "#include <toolkit/Tool.h>\n"})
                self.assertEqual(status, 1, out)
                line = next((l for l in out.splitlines() if l.startswith(where)), None)
                self.assertIsNotNone(line, out)
                self.assertIn(rule, line)
                self.assertEqual(len(out.strip().splitlines()), 1, out)

    def test_top_folders_may_include_anything(self):
        status, out = run({"examples/demo.cpp": "#include <foundation/Top.h>\n#include <hi/Hi.h>\n",
                           "bench/b.cpp": "#include <toolkit/Tool.h>\n"})
        self.assertEqual(status, 0, out)

    def test_a_name_two_components_export_is_reported_ambiguous(self):
        status, out = run({"platform/lo/include/x/Same.h": "", "platform/hi/include/x/Same.h": "",
                           "toolkit/src/Use.cpp": "#include <x/Same.h>\n"})
        self.assertEqual(status, 1, out)
        self.assertIn("toolkit/src/Use.cpp:1: #include x/Same.h is ambiguous", out)

    def test_files_outside_the_listed_areas_are_layout_problems(self):
        cases = [
            ("foundation/src/misc/M.cpp", "foundation/src/misc: folder is not an area listed"),
            ("foundation/src/Loose.cpp", "foundation/src/Loose.cpp: file outside the area folders"),
            ("platform/extra/src/E.cpp", "platform/extra: component not listed in platform/README.md"),
        ]
        for rel, problem in cases:
            with self.subTest(rel=rel):
                status, out = run({rel: "// nothing\n"})
                self.assertEqual(status, 1, out)
                self.assertIn(problem, out)

    def test_a_module_without_areas_is_one_area(self):
        status, out = run({"toolkit/src/a/A.h": "#pragma once\n",
                           "toolkit/src/b/B.cpp": '#include "../a/A.h"\n'})
        self.assertEqual(status, 0, out)

    def test_a_library_folder_of_a_module_sits_below_its_areas(self):
        lib = {"foundation/native/include/native/Lib.h": "#include <hi/Hi.h>\n",
               "foundation/src/base/Calls.cpp": "#include <native/Lib.h>\n"}
        status, out = run(lib)
        self.assertEqual(status, 0, out)
        status, out = run(dict(lib, **{"foundation/native/src/Lib.cpp": "#include <foundation/Base.h>\n"}))
        self.assertEqual(status, 1, out)
        self.assertIn("foundation/native/src/Lib.cpp:1:", out)
        self.assertIn("module foundation/native includes the higher module foundation", out)

    def test_areas_include_what_their_may_use_lists_reach(self):
        # left and right both sit on base and know nothing of each other; top
        # uses left only, and reaches base through it; app uses every area.
        graph = {
            "foundation/README.md": "Areas:\n\n- `base`: low; uses the platform only.\n"
                                    "- `left`: one side; may use `base`.\n"
                                    "- `right`: other side;\n  may use `base`.\n"
                                    "- `top`: above left; may use `left`.\n"
                                    "- `app`: start-up; may use every area.\n",
            "foundation/src/left/Left.h": '#include "foundation/Base.h"\n',
            "foundation/src/right/Right.h": '#include "foundation/Base.h"\n',
            "foundation/src/app/App.cpp": '#include "Left.h"\n#include "Right.h"\n#include <foundation/Top.h>\n',
        }
        status, out = run(graph)
        self.assertEqual(status, 0, out)
        cases = [
            ("foundation/src/right/R.cpp", '#include "Left.h"\n',
             "area foundation/right includes the area foundation/left, which it may not use"),
            ("foundation/src/top/T.cpp", '#include "Right.h"\n',
             "area foundation/top includes the area foundation/right, which it may not use"),
            ("foundation/src/base/B.cpp", '#include "Left.h"\n',
             "area foundation/base includes the higher area foundation/left"),
        ]
        for rel, text, rule in cases:
            with self.subTest(rel=rel):
                status, out = run({**graph, rel: text})
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)
                self.assertIn(f"{rel}:1:", out)
                self.assertIn(rule, out)
        # top reaches base through left; a test plug-in in no area sees every
        # area, and so does a test of an area (its fixtures may need the areas
        # above the one it tests).
        status, out = run({**graph, "foundation/src/top/T.cpp": '#include "Private.h"\n',
                           "foundation/tests/plugins/P.cpp": '#include "Right.h"\n',
                           "foundation/tests/left/l_test.cpp": '#include <foundation/Top.h>\n#include "Right.h"\n'})
        self.assertEqual(status, 0, out)

    def test_every_area_below_and_an_item_without_a_clause_mean_the_areas_listed_before(self):
        readme = ("- `base`: low.\n- `mid`: middle.\n- `side`: beside; may use `base`.\n"
                  "- `top`: high; may use every area below.\n")
        status, out = run({"foundation/README.md": readme,
                           "foundation/src/mid/M.h": "#include <foundation/Base.h>\n",
                           "foundation/src/side/S.h": "#include <foundation/Base.h>\n",
                           "foundation/src/top/T.cpp": '#include "M.h"\n#include "S.h"\n'})
        self.assertEqual(status, 0, out)
        status, out = run({"foundation/README.md": readme,
                           "foundation/src/mid/M.h": '#include "S.h"\n',
                           "foundation/src/side/S.h": "#include <foundation/Base.h>\n"})
        self.assertEqual(status, 1, out)
        self.assertIn("area foundation/mid includes the higher area foundation/side", out)

    def test_unknown_and_circular_may_use_lists_are_layout_problems(self):
        cases = [
            ("- `base`: low.\n- `top`: high; may use `base`, `middle`.\n",
             "foundation/README.md: area 'top' may use 'middle', which is not an area listed there"),
            ("- `base`: low; may use `top`.\n- `top`: high; may use `base`.\n",
             "foundation/README.md: area 'base' reaches itself through the areas it may use"),
        ]
        for readme, problem in cases:
            with self.subTest(problem=problem):
                status, out = run({"foundation/README.md": readme})
                self.assertEqual(status, 1, out)
                self.assertIn(problem, out)

    def test_a_test_kit_serves_the_tests_of_its_unit_and_of_higher_units_only(self):
        kit = {"foundation/tests/kit/FoundationKit.h": "#include <foundation/Top.h>\n"}
        allowed = [
            ("foundation/tests/base/low_test.cpp", "#include <FoundationKit.h>\n"),
            ("toolkit/tests/tool_test.cpp", "#include <FoundationKit.h>\n"),
        ]
        for rel, text in allowed:
            with self.subTest(rel=rel):
                status, out = run({**kit, rel: text})
                self.assertEqual(status, 0, out)
        status, out = run({**kit, "foundation/src/top/Uses.cpp": '#include "../../tests/kit/FoundationKit.h"\n'})
        self.assertEqual(status, 1, out)
        self.assertIn("is no test but includes the test kit of foundation", out)
        # A lower unit's tests may not use a higher unit's kit.
        status, out = run({"toolkit/tests/kit/ToolKit.h": "#include <toolkit/Tool.h>\n",
                           "foundation/tests/base/up_test.cpp": "#include <ToolKit.h>\n"})
        self.assertEqual(status, 1, out)
        self.assertIn("module foundation includes the higher module toolkit", out)

    def test_code_that_is_no_test_may_include_no_test_helper(self):
        helpers = {"foundation/tests/base/BaseHelper.h": "#include <foundation/Base.h>\n",
                   "foundation/tests/kit/FoundationKit.h": "#include <foundation/Top.h>\n"}
        # Tests, test plug-ins, examples and benchmarks may include them.
        status, out = run({**helpers,
                           "foundation/tests/top/top_test.cpp": '#include "BaseHelper.h"\n',
                           "foundation/tests/plugins/Plug.cpp": '#include "../base/BaseHelper.h"\n',
                           "bench/b.cpp": '#include "../foundation/tests/base/BaseHelper.h"\n'})
        self.assertEqual(status, 0, out)
        cases = [
            # a helper of its own unit, by a path and by name, from code and from a header
            ("foundation/src/top/Uses.cpp", '#include "../../tests/base/BaseHelper.h"\n',
             "is no test but includes a test helper of foundation"),
            ("foundation/include/top/foundation/Uses.h", '#include "BaseHelper.h"\n',
             "is no test but includes a test helper of foundation"),
            # a lower unit's helper and test kit, which the build finds for tests only
            ("toolkit/src/Uses.cpp", '#include "../../foundation/tests/base/BaseHelper.h"\n',
             "is no test but includes a test helper of foundation"),
            ("toolkit/src/Kit.cpp", "#include <FoundationKit.h>\n",
             "is no test but includes the test kit of foundation"),
            ("platform/hi/src/Hi.cpp", "#include <BaseHelper.h>\n",
             "is no test but includes a test helper of foundation"),
        ]
        for rel, text, rule in cases:
            with self.subTest(rel=rel):
                status, out = run({**helpers, rel: text})
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)
                self.assertIn(f"{rel}:1:", out)
                self.assertIn(rule, out)

    def test_an_area_that_uses_the_platform_only_includes_nothing_else(self):
        readme = ("- `base`: low; uses the platform only.\n"
                  "- `top`: high; uses the platform and the native library only.\n")
        lib = {"foundation/README.md": readme,
               "foundation/include/top/foundation/Top.h": "#include <hi/Hi.h>\n",
               "foundation/native/include/native/Lib.h": "#include <lo/Lo.h>\n",
               "foundation/src/top/Top.cpp": '#include <foundation/Top.h>\n#include <native/Lib.h>\n'}
        status, out = run(lib)
        self.assertEqual(status, 0, out)
        # Its tests may include more.
        status, out = run({**lib, "foundation/tests/base/b_test.cpp": "#include <foundation/Top.h>\n"})
        self.assertEqual(status, 0, out)
        cases = [
            ("foundation/src/base/Lib.cpp", "#include <native/Lib.h>\n", "foundation/native"),
            ("foundation/src/top/Uses.cpp", "#include <foundation/Base.h>\n", "foundation/base"),
        ]
        for rel, text, used in cases:
            with self.subTest(rel=rel):
                status, out = run({**lib, rel: text})
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)
                area = rel.split("/")[2]
                self.assertIn(f"{rel}:1:", out)
                self.assertIn(f"area foundation/{area} uses the platform only (its README says) but includes {used}",
                              out)
        # A lower module is no platform either.
        status, out = run({"toolkit/README.md": "- `low`: uses the platform only.\n",
                           "toolkit/include/low/toolkit/Tool.h": "#include <foundation/Top.h>\n"})
        self.assertEqual(status, 1, out)
        self.assertIn("area toolkit/low uses the platform only (its README says) but includes foundation/top", out)

    def test_a_class_whose_code_lies_in_another_area_than_its_header_is_reported(self):
        base_h = "foundation/include/base/foundation/Widget.h"
        cases = [
            # a member defined in a higher area, the return type on its own line
            ({"foundation/src/top/Misc.cpp": "int\nWidget::size() const { return 1; }\n"},
             "class Widget is split: header in base (Widget.h); code in top (Misc.cpp)"),
            # a constructor, and an operator
            ({"foundation/src/top/Make.cpp": "Widget::Widget(int n) : n_(n) {}\n"},
             "code in top (Make.cpp)"),
            ({"foundation/src/top/Ops.cpp": "bool Widget::operator==(const Widget&) const;\n"},
             "code in top (Ops.cpp)"),
            # the run-time class macro registers the class
            ({"foundation/src/top/Reg.cpp": "ZCRX_DXF_DEFINE_MEMBERS(Widget, L\"Base\", 1)\n"},
             "code in top (Reg.cpp)"),
            # a source that defines nothing belongs to the class its name extends
            ({"foundation/src/top/WidgetDraw.cpp": "namespace {\nint f() { return 0; }\n}\n"},
             "code in top (WidgetDraw.cpp)"),
            # the same header name in two areas
            ({"foundation/src/top/Widget.h": "#pragma once\n"},
             "class Widget is split: header in base (Widget.h); header in top (Widget.h)"),
        ]
        for extra, where in cases:
            with self.subTest(where=where):
                status, out = run({base_h: "#pragma once\n", **extra})
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)
                self.assertIn("foundation: " + where if "class" in where else where, out)

    def test_every_class_a_header_defines_is_followed_to_its_code(self):
        header = ("#pragma once\nnamespace kx {\nclass FOUNDATION_API Widget final {\n  struct Inner { int n; };\n};\n"
                  "struct WidgetPart\n    : public Widget,\n      private Base<int, 2> {\n};\n}  // namespace kx\n")
        cases = [
            ("void WidgetPart::grow() {}\n", "class WidgetPart is split: header in base (Widget.h); code in top"),
            ("int kx::WidgetPart::size() const { return 1; }\n", "class WidgetPart is split"),
            # a nested class's code goes with the class around it
            ("void kx::Widget::Inner::clear() {}\n", "class Widget is split"),
        ]
        for code, where in cases:
            with self.subTest(code=code):
                status, out = run({"foundation/include/base/foundation/Widget.h": header,
                                   "foundation/src/top/Misc.cpp": code})
                self.assertEqual(status, 1, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)
                self.assertIn("foundation: " + where, out)

    def test_names_a_header_only_mentions_are_not_its_classes(self):
        header = ("#pragma once\nclass Gadget;\nenum class Mode { kOne };\n// class Comment { };\n"
                  "const char* kText = \"class Text {\";\n#define KX_DECLARE(Name) \\\n  class Name { \\\n  };\n"
                  "class Widget {\n  friend class Gadget;\n  struct Inner {};\n};\n"
                  "inline int f() {\n  struct Local { int n; };\n  return Local{1}.n;\n}\n"
                  "template <class T, typename U = Widget>\nclass Holder {\n  T value;\n};\n")
        status, out = run({
            "foundation/include/base/foundation/Widget.h": header,
            "foundation/src/top/Top.cpp": ("void Gadget::run() {}\nvoid Mode::x() {}\nvoid Comment::x() {}\n"
                                           "void Text::x() {}\nvoid Name::x() {}\nvoid Local::x() {}\nvoid T::x() {}\n"),
            # a nested class of the same name in another area's header is another class
            "foundation/src/top/Other.h": "#pragma once\nclass Other {\n  struct Inner {};\n};\n",
        })
        self.assertEqual(status, 0, out)

    def test_uses_of_a_class_and_code_beside_its_header_are_no_split(self):
        status, out = run({
            "foundation/include/base/foundation/Widget.h": "#pragma once\n",
            "foundation/include/top/foundation/WidgetBox.h": "#pragma once\n",
            "foundation/src/base/Widget.cpp": "Widget::Widget() {}\nint Widget::size() const { return 0; }\n",
            "foundation/src/base/WidgetMore.cpp": "void Widget::grow() {}\n",
            # the longer header name owns WidgetBoxDraw.cpp
            "foundation/src/top/WidgetBoxDraw.cpp": "namespace {}\n",
            # calls and one-line bodies in another area only use the class
            "foundation/src/top/Use.cpp": ("int a = Widget::count();\nint f() { return Widget::count(); }\n"
                                          "void g() {\n  Widget::reset();\n}\n"
                                          "void h(Widget::Kind kind);\n// Widget::size() is cheap\n"
                                          "void WidgetBox::fill() {}\n"),
        })
        self.assertEqual(status, 0, out)

    def test_the_allow_list_clears_a_split_with_its_reason_and_stays_current(self):
        tree = {"foundation/include/base/foundation/Widget.h": "#pragma once\n",
                "foundation/src/top/WidgetDraw.cpp": "void Widget::draw() {}\n"}
        status, out = run_allowing(tree, {"foundation": {"Widget": "draws with the top area"}})
        self.assertEqual(status, 0, out)
        cases = [
            ({"foundation": {"Widget": ""}}, "split class foundation/Widget is allowed without a reason"),
            ({"foundation": {"Widget": "x", "Gadget": "y"}}, "split class foundation/Gadget is allowed but not split"),
        ]
        for allowed, problem in cases:
            with self.subTest(problem=problem):
                status, out = run_allowing(tree, allowed)
                self.assertEqual(status, 1, out)
                self.assertIn(problem, out)

    def test_platform_without_a_component_list_is_a_set_up_error(self):
        status, _ = run({"platform/README.md": "No list here.\n"})
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()
