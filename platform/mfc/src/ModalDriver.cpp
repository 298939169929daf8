/*
 * Holds the one callback that answers modal dialogs; without one, each request is answered with
 * Cancel.
 */
#include <mfc/ModalDriver.h>

#include <memory>
#include <utility>

namespace kxp {
namespace {
ModalDialogDriver& Driver() {
  static ModalDialogDriver driver;
  return driver;
}
}  // namespace

ModalDialogDriver SetModalDialogDriver(ModalDialogDriver driver) {
  // The previous driver is handed back so that the caller can restore it.
  ModalDialogDriver old = std::move(Driver());
  Driver() = std::move(driver);
  return old;
}

ModalDialogDriver ScriptedModalDialogDriver(std::vector<ModalDialogAnswer> answers) {
  // Shared, so copies of the driver continue through the same list of answers.
  auto state = std::make_shared<std::pair<std::vector<ModalDialogAnswer>, size_t>>(std::move(answers), 0);
  return [state](const ModalDialogRequest&) {
    if (state->second >= state->first.size()) return ModalDialogAnswer::Cancel();
    return state->first[state->second++];
  };
}

ModalDialogAnswer AskModalDialogDriver(const ModalDialogRequest& request) {
  if (!Driver()) return ModalDialogAnswer::Cancel();
  return Driver()(request);
}

}  // namespace kxp
