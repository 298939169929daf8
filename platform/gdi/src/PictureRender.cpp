// Renders recorded pictures through cairo (PNG files, pixel reads).
#include "GdiInternal.h"

#include <gdi/SystemColors.h>
#include <mfc/Utf16.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace kxp {
namespace {

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// An empty rectangle draws nothing, so callers needn't check for one.
void FillBox(cairo_t* cr, const CRect& r, COLORREF c) {
  if (r.IsRectEmpty()) return;
  SetColor(cr, c);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
}

// The source of a brush fill: the op's pattern tile repeated from the
// device origin, or the solid colour.
void SetBrushSource(cairo_t* cr, const GdiOp& op, COLORREF solid) {
  if (!op.brushPattern) {
    SetColor(cr, solid);
    return;
  }
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    SetColor(cr, solid);
    return;
  }
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  // Rows are addressed through the stride, which cairo chooses and which may be longer than the 8
  // pixels.
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The tile is stored row by row. In a monochrome tile a nonzero entry takes the background
      // colour and zero the text colour. A colour tile holds red in the high byte, unlike a
      // COLORREF, so its bytes are reordered through RGB.
      const uint32_t v = op.brushTile[size_t(y * 8 + x)];
      COLORREF c = op.brushPatternMono ? (v ? op.bkColor : op.textColor)
                                       : RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      *reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4) =
          (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
    }
  // Cairo has to be told that the pixels were changed directly, or it may use older content.
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  // The context keeps its own reference to the pattern, and the pattern one to the tile, so both
  // can be released here.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

// A one-pixel line along the inside of a rectangle's top-left or
// bottom-right sides.
void EdgeLines(cairo_t* cr, const CRect& r, COLORREF tl, COLORREF br, UINT sides) {
  // Bottom and right are drawn last and so own the corners they share with the left and top sides.
  if (r.IsRectEmpty()) return;
  if (sides & BF_TOP) FillBox(cr, CRect(r.left, r.top, r.right, r.top + 1), tl);
  if (sides & BF_LEFT) FillBox(cr, CRect(r.left, r.top, r.left + 1, r.bottom), tl);
  if (sides & BF_BOTTOM) FillBox(cr, CRect(r.left, r.bottom - 1, r.right, r.bottom), br);
  if (sides & BF_RIGHT) FillBox(cr, CRect(r.right - 1, r.top, r.right, r.bottom), br);
}

// The rectangle is a copy that shrinks by one pixel for each ring drawn: outer, then inner.
// EDGE_RAISED has a bit for both and is two pixels thick; the flat form is a single ring.
// BF_MIDDLE fills what remains.
void Edge(cairo_t* cr, CRect r, UINT edge, UINT flags) {
  UINT sides = flags & BF_RECT;
  if (flags & BF_FLAT) {
    EdgeLines(cr, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), sides);
    r.DeflateRect(1, 1);
  } else {
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
      bool raised = edge & BDR_RAISEDOUTER;
      EdgeLines(cr, r, GetSysColor(raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW),
                GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT), sides);
      r.DeflateRect(1, 1);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
      bool raised = edge & BDR_RAISEDINNER;
      EdgeLines(cr, r, GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW),
                GetSysColor(raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT), sides);
      r.DeflateRect(1, 1);
    }
  }
  if (flags & BF_MIDDLE) FillBox(cr, r, GetSysColor(COLOR_BTNFACE));
}

// The direction is 0 for up, 1 for down, 2 for left and 3 for right. A square of 16 gives s = 4,
// so a base 8 wide and a height of 4; s never falls below 2, which keeps arrows visible in tiny
// buttons.
void Triangle(cairo_t* cr, const CRect& r, int dir, COLORREF c) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double s = std::max(2.0, std::min(r.Width(), r.Height()) / 4.0);
  SetColor(cr, c);
  switch (dir) {
    case 0: cairo_move_to(cr, cx - s, cy + s / 2); cairo_line_to(cr, cx + s, cy + s / 2); cairo_line_to(cr, cx, cy - s / 2); break;
    case 1: cairo_move_to(cr, cx - s, cy - s / 2); cairo_line_to(cr, cx + s, cy - s / 2); cairo_line_to(cr, cx, cy + s / 2); break;
    case 2: cairo_move_to(cr, cx + s / 2, cy - s); cairo_line_to(cr, cx + s / 2, cy + s); cairo_line_to(cr, cx - s / 2, cy); break;
    default: cairo_move_to(cr, cx - s / 2, cy - s); cairo_line_to(cr, cx - s / 2, cy + s); cairo_line_to(cr, cx + s / 2, cy); break;
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The low byte of the state names the part, and the higher bits carry flags such as checked,
// pushed and inactive.
void FrameControl(cairo_t* cr, const CRect& r, UINT type, UINT state) {
  bool inactive = state & DFCS_INACTIVE;
  COLORREF ink = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  if (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONRADIO) {
    // Half a pixel less than half the side, so the outline stays inside the box: a side of 13
    // gives a radius of 6, and the line reaches out to 6.5.
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, rad = std::min(r.Width(), r.Height()) / 2.0 - 0.5;
    SetColor(cr, GetSysColor(inactive ? COLOR_BTNFACE : COLOR_WINDOW));
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    // Keeps the circle as the current path, so the stroke below can outline it.
    cairo_fill_preserve(cr);
    SetColor(cr, GetSysColor(COLOR_BTNSHADOW));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (state & DFCS_CHECKED) {
      SetColor(cr, ink);
      cairo_arc(cr, cx, cy, rad / 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    return;
  }
  if (type == DFC_BUTTON && !(state & DFCS_BUTTONPUSH)) {  // check box
    FillBox(cr, r, GetSysColor(inactive ? COLOR_BTNFACE : COLOR_WINDOW));
    Edge(cr, r, EDGE_SUNKEN, BF_RECT);
    if (state & DFCS_CHECKED) {
      // The third state shows the same tick in grey.
      SetColor(cr, (state & DFCS_BUTTON3STATE) ? GetSysColor(COLOR_GRAYTEXT) : ink);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, r.left + r.Width() * 0.25, r.top + r.Height() * 0.5);
      cairo_line_to(cr, r.left + r.Width() * 0.42, r.top + r.Height() * 0.7);
      cairo_line_to(cr, r.left + r.Width() * 0.75, r.top + r.Height() * 0.3);
      cairo_stroke(cr);
    }
    return;
  }
  // Push-like parts: a face with a raised (or, pressed, sunken) edge.
  FillBox(cr, r, GetSysColor(COLOR_BTNFACE));
  if (!(state & DFCS_FLAT)) Edge(cr, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  if (type == DFC_SCROLL) {
    UINT part = state & 0xFF;
    // Parts not named here, among them the combo box button, get the down arrow.
    int dir = part == DFCS_SCROLLUP ? 0 : part == DFCS_SCROLLLEFT ? 2 : part == DFCS_SCROLLRIGHT ? 3 : 1;
    Triangle(cr, r, dir, ink);
  } else if (type == DFC_CAPTION) {
    SetColor(cr, ink);
    cairo_set_line_width(cr, 1.5);
    CRect x = r;
    x.DeflateRect(r.Width() / 4 + 1, r.Height() / 4 + 1);
    cairo_move_to(cr, x.left, x.top);
    cairo_line_to(cr, x.right, x.bottom);
    cairo_move_to(cr, x.right, x.top);
    cairo_line_to(cr, x.left, x.bottom);
    cairo_stroke(cr);
  } else if (type == DFC_MENU && (state & DFCS_MENUCHECK)) {
    SetColor(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, r.left + r.Width() * 0.25, r.top + r.Height() * 0.5);
    cairo_line_to(cr, r.left + r.Width() * 0.42, r.top + r.Height() * 0.7);
    cairo_line_to(cr, r.left + r.Width() * 0.75, r.top + r.Height() * 0.3);
    cairo_stroke(cr);
  }
}

// Sets colour, width and dash only; the caller builds the path and strokes it. The arrays
// alternate drawn and skipped lengths, so a dash is 4 drawn and 2 skipped.
void PenPath(cairo_t* cr, const GdiOp& op) {
  SetColor(cr, op.penColor);
  cairo_set_line_width(cr, op.penWidth);
  static const double dash[] = {4, 2}, dot[] = {1, 1}, dashdot[] = {4, 2, 1, 2}, dashdotdot[] = {4, 2, 1, 2, 1, 2};
  switch (op.penStyle) {
    case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
    case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
    case PS_DASHDOT: cairo_set_dash(cr, dashdot, 4, 0); break;
    case PS_DASHDOTDOT: cairo_set_dash(cr, dashdotdot, 6, 0); break;
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
  }
}

void Text(cairo_t* cr, const GdiOp& op, int left, int top, const std::wstring& text) {
  if (text.empty()) return;
  std::string utf8;
  // Cairo takes UTF-8, so each character is encoded by hand: U+00E9 becomes the bytes C3 A9.
  // Control characters below 0x20 are left out.
  for (wchar_t c : text) {
    uint32_t u = uint32_t(c);
    if (u < 0x20) continue;
    if (u < 0x80) utf8 += char(u);
    else if (u < 0x800) utf8 += char(0xC0 | (u >> 6)), utf8 += char(0x80 | (u & 0x3F));
    else if (u < 0x10000) utf8 += char(0xE0 | (u >> 12)), utf8 += char(0x80 | ((u >> 6) & 0x3F)), utf8 += char(0x80 | (u & 0x3F));
    else utf8 += char(0xF0 | (u >> 18)), utf8 += char(0x80 | ((u >> 12) & 0x3F)), utf8 += char(0x80 | ((u >> 6) & 0x3F)), utf8 += char(0x80 | (u & 0x3F));
  }
  TEXTMETRIC tm = MetricsOf(op.font);
  int width = TextWidth(op.font, text);
  cairo_select_font_face(cr, "Sans", op.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         op.font.weight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The font's character height is the cap height of the model; a sans em
  // is about 1.4 cap heights.
  cairo_set_font_size(cr, op.font.height * 1.05);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  // Stretch the glyphs to the model's width so the picture matches the layout.
  double sx = ext.x_advance > 0 && width > 0 ? width / ext.x_advance : 1.0;
  cairo_save(cr);
  // Cairo places text by its baseline, so the origin moves down by the ascent. Scaling after the
  // move stretches the text from its left edge.
  cairo_translate(cr, left, top + tm.tmAscent);
  cairo_scale(cr, sx, 1.0);
  SetColor(cr, op.textColor);
  cairo_move_to(cr, 0, 0);
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
  // Drawn after the restore, in unstretched coordinates, since the width is already the model's.
  if (op.font.underline) FillBox(cr, CRect(left, top + tm.tmAscent + 1, left + width, top + tm.tmAscent + 2), op.textColor);
}

void Paint(cairo_t* cr, const GdiPicture& pic, int depth);
void PaintMasked(cairo_t* cr, const GdiPicture& pic, const std::vector<uint8_t>& mask, int depth);

// The save and restore around each operation keep its clip, dash, operator and transform from
// reaching the next one.
void PaintOp(cairo_t* cr, const GdiOp& op, int depth) {
  cairo_save(cr);
  if (op.hasClip) {
    // A negative size is raised to zero, and an empty clip then hides the whole operation.
    cairo_rectangle(cr, op.clip.left, op.clip.top, std::max(0, op.clip.Width()), std::max(0, op.clip.Height()));
    cairo_clip(cr);
  }
  const CRect& r = op.rect;
  switch (op.call) {
    case GdiCall::kLine:
      if (op.hasPen && op.pts.size() >= 2) {
        PenPath(cr, op);
        for (size_t i = 0; i < op.pts.size(); ++i) {
          // Half a pixel is added to reach the pixel centre, so a one-pixel line covers one row or
          // column instead of straddling two.
          double x = op.pts[i].x + 0.5, y = op.pts[i].y + 0.5;
          if (i == 0) cairo_move_to(cr, x, y);
          else cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
      }
      break;
    case GdiCall::kPolygon:
      for (size_t i = 0; i < op.pts.size(); ++i) {
        if (i == 0) cairo_move_to(cr, op.pts[i].x + 0.5, op.pts[i].y + 0.5);
        else cairo_line_to(cr, op.pts[i].x + 0.5, op.pts[i].y + 0.5);
      }
      cairo_close_path(cr);
      if (op.hasBrush) {
        SetBrushSource(cr, op, op.brushColor);
        cairo_fill_preserve(cr);
      }
      if (op.hasPen) {
        PenPath(cr, op);
        cairo_stroke(cr);
      }
      // The path is not part of the state that cairo_restore brings back, so an unstroked outline
      // would otherwise join the next shape.
      cairo_new_path(cr);
      break;
    case GdiCall::kRectangle:
    case GdiCall::kRoundRect:
    case GdiCall::kEllipse:
      if (r.Width() > 0 && r.Height() > 0) {
        if (op.call == GdiCall::kEllipse) {
          // A unit circle is scaled to the rectangle, and the scale is undone before the stroke,
          // or the pen would be thicker along the longer axis. A width of 11 gives a horizontal
          // radius of 5.
          cairo_save(cr);
          cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
          cairo_scale(cr, (r.Width() - 1) / 2.0, (r.Height() - 1) / 2.0);
          cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
          cairo_restore(cr);
        } else {
          cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
        }
        if (op.hasBrush) {
          SetBrushSource(cr, op, op.brushColor);
          cairo_fill_preserve(cr);
        }
        if (op.hasPen) {
          PenPath(cr, op);
          cairo_stroke(cr);
        }
        cairo_new_path(cr);
      }
      break;
    case GdiCall::kFillRect:
      if (op.brushPattern && !r.IsRectEmpty()) {
        SetBrushSource(cr, op, op.fillColor);
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr);
      } else {
        FillBox(cr, r, op.fillColor);
      }
      break;
    case GdiCall::kFrameRect: EdgeLines(cr, r, op.fillColor, op.fillColor, BF_RECT); break;
    case GdiCall::kInvertRect:
      // The difference with white is 255 minus each channel, which inverts the pixels; inverting
      // twice restores them.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      FillBox(cr, r, 0xFFFFFF);
      break;
    // The low 16 bits hold the edge or control type, the high 16 its flags or state.
    case GdiCall::kEdge: Edge(cr, r, op.flags & 0xFFFF, op.flags >> 16); break;
    case GdiCall::kFrameControl: FrameControl(cr, r, op.flags & 0xFFFF, op.flags >> 16); break;
    case GdiCall::kFocusRect: {
      static const double dot[] = {1, 1};
      cairo_set_dash(cr, dot, 2, 0);
      cairo_set_line_width(cr, 1);
      SetColor(cr, 0);
      cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
      cairo_stroke(cr);
      break;
    }
    case GdiCall::kPixel:
      if (!op.pts.empty()) FillBox(cr, CRect(op.pts[0].x, op.pts[0].y, op.pts[0].x + 1, op.pts[0].y + 1), op.fillColor);
      break;
    case GdiCall::kText:
      // For text, srcRect is the rectangle to fill, not a source area as in a blit. It is filled
      // first, then the text's own background if the mode is opaque.
      if (op.flags & ETO_OPAQUE) FillBox(cr, op.srcRect, op.bkColor);
      if (op.bkMode == OPAQUE) FillBox(cr, r, op.bkColor);
      Text(cr, op, r.left, r.top, op.text);
      break;
    case GdiCall::kDrawText: {
      TEXTMETRIC tm = MetricsOf(op.font);
      for (size_t i = 0; i < op.lines.size() && i < op.lineOrigins.size(); ++i) {
        const CPoint& o = op.lineOrigins[i];
        // Only the area behind each line is filled, as wide as its measured text.
        if (op.bkMode == OPAQUE)
          FillBox(cr, CRect(o.x, o.y, o.x + TextWidth(op.font, op.lines[i]), o.y + tm.tmHeight), op.bkColor);
        Text(cr, op, o.x, o.y, op.lines[i]);
      }
      break;
    }
    case GdiCall::kBlt:
      // The depth limit stops a picture that contains itself from recursing for ever. A source
      // side of zero is skipped because the scale divides by it.
      if (op.source && depth < 16 && op.srcRect.Width() != 0 && op.srcRect.Height() != 0) {
        CRect d = op.rect;
        // Only the clip is normalised. The transform keeps the signs, so a negative width mirrors
        // the picture.
        d.NormalizeRect();
        cairo_rectangle(cr, d.left, d.top, d.Width(), d.Height());
        cairo_clip(cr);
        // These three steps map the source corner onto the target corner. With a source from x =
        // 10, 20 wide, and a target at x = 100, 40 wide, the scale is 2, and source x = 15 lands
        // on 100 + (15 - 10) * 2 = 110.
        cairo_translate(cr, op.rect.left, op.rect.top);
        cairo_scale(cr, double(op.rect.Width()) / op.srcRect.Width(), double(op.rect.Height()) / op.srcRect.Height());
        cairo_translate(cr, -op.srcRect.left, -op.srcRect.top);
        // Operations in the source may reach past its bounds, so they are cut to its size.
        cairo_rectangle(cr, 0, 0, op.source->width, op.source->height);
        cairo_clip(cr);
        // A mask is used only if it has exactly one byte per source pixel; PaintMasked indexes it
        // without further checks.
        if (op.sourceMask && op.sourceMask->size() == size_t(op.source->width) * size_t(op.source->height)) {
          PaintMasked(cr, *op.source, *op.sourceMask, depth + 1);
        } else {
          Paint(cr, *op.source, depth + 1);
        }
      }
      break;
  }
  cairo_restore(cr);
}

// The background covers the whole picture first, then the operations are replayed in the order
// they were recorded.
void Paint(cairo_t* cr, const GdiPicture& pic, int depth) {
  SetColor(cr, pic.background);
  cairo_rectangle(cr, 0, 0, pic.width, pic.height);
  cairo_fill(cr);
  for (const GdiOp& op : pic.ops) PaintOp(cr, op, depth);
}

// Paints the picture only where its mask byte is 0: the picture is painted
// into a group, then laid through an alpha surface made from the mask.
void PaintMasked(cairo_t* cr, const GdiPicture& pic, const std::vector<uint8_t>& mask, int depth) {
  cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, pic.width, pic.height);
  if (cairo_surface_status(alpha) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(alpha);
    return;
  }
  cairo_surface_flush(alpha);
  unsigned char* data = cairo_image_surface_get_data(alpha);
  const int stride = cairo_image_surface_get_stride(alpha);
  // A zero byte becomes full alpha and any other byte none. Mask rows are packed, while surface
  // rows follow the stride.
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      data[size_t(y) * size_t(stride) + size_t(x)] = mask[size_t(y) * size_t(pic.width) + size_t(x)] ? 0 : 255;
  cairo_surface_mark_dirty(alpha);
  // Drawing goes to a temporary group until it is popped as the source. The mask then applies to
  // the finished picture, not to each operation in turn.
  cairo_push_group(cr);
  Paint(cr, pic, depth);
  cairo_pop_group_to_source(cr);
  cairo_pattern_t* through = cairo_pattern_create_for_surface(alpha);
  cairo_pattern_set_filter(through, CAIRO_FILTER_NEAREST);
  cairo_mask(cr, through);
  cairo_pattern_destroy(through);
  cairo_surface_destroy(alpha);
}

// Gives null for a side outside 1 to 16384 or when cairo can't make the surface. Otherwise the
// caller owns the surface and must destroy it.
cairo_surface_t* Rasterize(const GdiPicture& pic) {
  if (pic.width <= 0 || pic.height <= 0 || pic.width > 16384 || pic.height > 16384) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pic.width, pic.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  // Shapes get hard edges, so their border pixels hold plain colours instead of blends.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Paint(cr, pic, 0);
  cairo_destroy(cr);
  // Completes pending drawing before the caller reads the pixel memory.
  cairo_surface_flush(s);
  return s;
}

}  // namespace

// Returns the pixels row by row without padding, as red, green and blue from high byte to low,
// which is not the COLORREF order. The unused top byte is cleared. A failed render gives an empty
// vector.
std::vector<uint32_t> RasterizePicture(const GdiPicture& picture) {
  cairo_surface_t* s = Rasterize(picture);
  if (!s) return {};
  std::vector<uint32_t> out(size_t(picture.width) * size_t(picture.height));
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      out[size_t(y) * size_t(picture.width) + size_t(x)] =
          *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4) & 0xFFFFFF;
  cairo_surface_destroy(s);
  return out;
}

bool WritePicturePng(const GdiPicture& picture, const std::wstring& path) {
  if (path.empty()) return false;
  std::string narrow;
  for (wchar_t c : path) {
    uint32_t u = uint32_t(c);
    // A null inside the path would end the C string early and name a different file.
    if (u == 0) return false;
    if (u < 0x80) narrow += char(u);
    else if (u < 0x800) narrow += char(0xC0 | (u >> 6)), narrow += char(0x80 | (u & 0x3F));
    else if (u < 0x10000) narrow += char(0xE0 | (u >> 12)), narrow += char(0x80 | ((u >> 6) & 0x3F)), narrow += char(0x80 | (u & 0x3F));
    else narrow += char(0xF0 | (u >> 18)), narrow += char(0x80 | ((u >> 12) & 0x3F)), narrow += char(0x80 | ((u >> 6) & 0x3F)), narrow += char(0x80 | (u & 0x3F));
  }
  cairo_surface_t* s = Rasterize(picture);
  if (!s) return false;
  // Written beside the target and renamed, so a failure leaves no half file.
  std::string tmp = narrow + ".part";
  bool ok = cairo_surface_write_to_png(s, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  // Renamed only after a complete write. If either step fails, the partial file is removed and the
  // result is false.
  if (ok) ok = std::rename(tmp.c_str(), narrow.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace kxp
