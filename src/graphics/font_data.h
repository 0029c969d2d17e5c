#pragma once

// Glyphs for codes 39-165 (code page 437), rows 0-7 from the top; bits 6/4/2/0 are pixels 0-3 from the left.
extern const unsigned char builtInFontData[127][8];

// A glyph added for the translations: its code and rows, as above.
struct AddedGlyph {
  unsigned char code;
  unsigned char rows[8];
};
// Codes 33-38 and a few above 165, in ascending order; the Catalan texts draw none of them.
extern const AddedGlyph addedFontData[15];
