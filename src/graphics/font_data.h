#pragma once

// Glyphs for codes 39-165 (code page 437), rows 0-7 from the top; bits 6/4/2/0 are pixels 0-3 from the left.
extern const unsigned char builtInFontData[127][8];
