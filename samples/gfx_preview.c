/* Draws a text with a font header that `velloquin-font to-c --layout gfx` wrote, the way
   the GFX graphics library draws a custom font on a display, and prints the picture as
   rows of '#' (lit) and '.' (dark): a preview of the display on the desktop.

   The library declares the two structs below and reads a font through pgm_read_byte and
   pgm_read_word; here they are plain reads. `first` and `last` count as bytes, as the
   library compares them with an 8-bit character; each glyph's bits run over its box,
   most significant bit first; the box stands at xOffset, yOffset from the cursor, whose
   y is the baseline row (the bottom row of an H); the cursor moves on by xAdvance.

     cc -DFONT_HEADER='"my.h"' -DFONT=my_font samples/gfx_preview.c -o preview
     ./preview 'Hello'

   FONT_HEADER names the header, FONT its GFXfont (NAME_font for to-c's --name NAME). */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef struct {
  uint16_t bitmapOffset;
  uint8_t width, height, xAdvance;
  int8_t xOffset, yOffset;
} GFXglyph;

typedef struct {
  uint8_t* bitmap;
  GFXglyph* glyph;
  uint16_t first, last;
  uint8_t yAdvance;
} GFXfont;

#include FONT_HEADER

static uint8_t pgm_read_byte(const void* address) { return *(const uint8_t*)address; }
static uint16_t pgm_read_word(const void* address) {
  uint16_t word;
  memcpy(&word, address, 2);
  return word;
}

enum { MaxWidth = 400, MaxHeight = 64 };
static char canvas[MaxHeight][MaxWidth + 1];

static const GFXglyph* glyph_of(const GFXfont* font, uint8_t c) {
  const uint8_t first = pgm_read_byte(&font->first), last = pgm_read_byte(&font->last);
  if (c < first || c > last) return NULL;
  return &font->glyph[(uint8_t)(c - first)];
}

int main(int argc, char** argv) {
  const GFXfont* font = &FONT;
  const uint8_t* text = (const uint8_t*)(argc > 1 ? argv[1] : "");
  int left = MaxWidth, top = MaxHeight, right = -1, bottom = -1, x = 0, row;
  size_t k;
  /* The glyphs' boxes from a cursor at (0, 0), as getTextBounds gives them. */
  for (k = 0; text[k]; ++k) {
    const GFXglyph* glyph = glyph_of(font, text[k]);
    if (!glyph) continue;
    const int gx = x + (int8_t)pgm_read_byte(&glyph->xOffset);
    const int gy = (int8_t)pgm_read_byte(&glyph->yOffset);
    if (gx < left) left = gx;
    if (gy < top) top = gy;
    if (gx + pgm_read_byte(&glyph->width) - 1 > right)
      right = gx + pgm_read_byte(&glyph->width) - 1;
    if (gy + pgm_read_byte(&glyph->height) - 1 > bottom)
      bottom = gy + pgm_read_byte(&glyph->height) - 1;
    x += pgm_read_byte(&glyph->xAdvance);
  }
  if (right < left || bottom < top) return 0;
  if (right - left + 1 > MaxWidth || bottom - top + 1 > MaxHeight) {
    fprintf(stderr, "the text is larger than %d x %d pixels\n", MaxWidth, MaxHeight);
    return 1;
  }
  for (row = 0; row <= bottom - top; ++row) memset(canvas[row], '.', (size_t)(right - left + 1));
  x = -left;
  for (k = 0; text[k]; ++k) {
    const GFXglyph* glyph = glyph_of(font, text[k]);
    if (!glyph) continue;
    const uint8_t* bitmap = font->bitmap;
    uint16_t at = pgm_read_word(&glyph->bitmapOffset);
    const uint8_t w = pgm_read_byte(&glyph->width), h = pgm_read_byte(&glyph->height);
    const int dx = (int8_t)pgm_read_byte(&glyph->xOffset);
    const int dy = (int8_t)pgm_read_byte(&glyph->yOffset) - top;
    uint8_t bits = 0;
    int column, used = 0;
    for (row = 0; row < h; ++row)
      for (column = 0; column < w; ++column, ++used, bits <<= 1) {
        if (used % 8 == 0) bits = pgm_read_byte(&bitmap[at++]);
        if (bits & 0x80) canvas[dy + row][x + dx + column] = '#';
      }
    x += pgm_read_byte(&glyph->xAdvance);
  }
  for (row = 0; row <= bottom - top; ++row) puts(canvas[row]);
  return 0;
}
