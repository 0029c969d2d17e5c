#pragma once

#include <cstdint>
#include <vector>

// Where the 640 x 400 screen image stands in an output (a window, a full
// screen): the largest 4:3 rectangle that fits, centred, as on a PC
// monitor; the border colour fills the rest.
struct ImageRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
ImageRect imageRect(int outputWidth, int outputHeight);

// The image pixel under an output pixel, for pointer input. In the border
// it lies beyond the image's edges, and the result is false.
bool outputToImage(int outputWidth, int outputHeight, int outputX, int outputY, int& imageX, int& imageY);

// "Sharp" scaling by area sampling: every image pixel covers the same area
// of the output, and an output pixel that straddles image pixels takes each
// by its share of the area. On an axis whose factor is whole that is
// nearest-neighbour; below the image's own size a thin stroke is mixed in
// rather than dropped. The weights are computed once per output size.
class SharpScaler {
 public:
  // image: renderWidth x renderHeight 0xRRGGBB pixels; out: w x h pixels of
  // the same form, a row every pitch pixels (the top bits are left 0).
  // When outKept, out still holds this scaler's previous result at the same
  // size, and only the pixels that changed image pixels reach are drawn.
  void scale(const std::uint32_t* image, int w, int h, std::uint32_t* out, int pitch, bool outKept = false);

 private:
  // Per output index: the first image index and the weights of the
  // following taps, in 1/256ths that sum to 256.
  struct Axis {
    int outSize = 0;
    int taps = 0;
    std::vector<int> first;
    std::vector<std::uint16_t> weights;  // outSize x taps
    void compute(int imageSize, int size);
  };
  struct Span {
    int from = 0;
    int to = 0;
  };
  // Output columns [from, to) of one image row, and of one output row.
  void scaleRow(const std::uint32_t* source, std::uint64_t* mid, int from, int to) const;
  void drawRow(int y, std::uint32_t* row, int from, int to) const;
  // The image row scaled across over the columns this call needs of it.
  const std::uint64_t* rowAcross(const std::uint32_t* image, int s);

  Axis across_;
  Axis down_;
  std::vector<std::uint32_t> last_;  // the image of the previous call
  // Per image row, the output columns [from, to) that its changes in this
  // call reach (empty when the row did not change), and the columns of it
  // that the output rows drawn need.
  std::vector<Span> changed_;
  std::vector<Span> needed_;
  std::vector<Span> reach_;  // per output row: the columns drawn
  // The image rows an output row reads, scaled across (each pixel's three
  // channels in lanes of 21 bits, 12 bits of precision each): rows come in
  // order, so as many as an output row takes are kept, image row s in slot
  // s mod taps. No scaled copy of the whole image: the first picture of a
  // new window does not pay for 3 MB of fresh memory.
  std::vector<std::uint64_t> ring_;
  std::vector<int> ringRow_;
};
