// Drawing a host multiline text into any world draw.
#pragma once

class ZcDbMText;
class ZcGiWorldDraw;

// Into the module's drawing capture (a world draw whose class is exactly
// KxGiWorldDraw) the text goes as one entity. Into any other world draw it
// goes as its single-line pieces: each piece's string in the piece's text
// style at the piece's height, at the piece's position, in the plane of the
// piece's normal, along the multiline text's direction. Null arguments and a
// text that explodes into nothing draw nothing.
void kxobDrawMText(ZcGiWorldDraw* worldDraw, ZcDbMText* mtext);
