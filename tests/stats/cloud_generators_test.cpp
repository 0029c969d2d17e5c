/*
 * Checks the cloud generators against clouds worked out by hand from listed uniform draws, and
 * against the rules of each recipe over many seeds. A test loads draws or a seed into the shared
 * uniform source, calls a generator, and reads the twenty points it left in the global cloud at
 * indices 1 to 20. buildFrom joins the first two steps and also pins down how many draws were
 * used; expectCloud does the reading. Source and cloud are both shared state, so the draws must be
 * set before a build and the result read or copied before the next one.
 */
#include "stats/cloud_generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "stats/point_cloud.h"
#include "stats/uniform_random.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// The greatest float below 1, used as the top end of the draws: it must land on the last value of
// a range, not one step beyond.
const float belowOne = std::nextafter(1.0f, 0.0f);

// Runs build on exactly these draws and checks that it used every one of them.
void buildFrom(std::vector<float> draws, const std::function<void()>& build) {
  // Cleared so that a generator that never sets the count fails in expectCloud instead of passing
  // with the count of an earlier cloud.
  cloud.n = 0;
  useUniformList(std::move(draws));
  build();
  // One more draw has to fail, which catches a build that takes too few. A build that takes too
  // many throws UniformExhausted itself, and as nothing here catches that, the test fails too.
  EXPECT_THROW(nextUniform(), UniformExhausted) << "listed draws were left unused";
}

// want counts from 0 and must hold twenty points, while the cloud is read from index 1. Exact
// comparison is right because the expected coordinates are small whole numbers, which a float
// holds without rounding.
void expectCloud(const Points& want) {
  ASSERT_EQ(cloud.n, 20);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(cloud.x[i], want[i - 1].first) << "x of point " << i;
    EXPECT_EQ(cloud.y[i], want[i - 1].second) << "y of point " << i;
  }
}

// The cloud that each source gives when every draw is 0.
Points zeroCloud(int example) {
  // Expands runs of equal points, so {2, {103, 97}} at the front becomes points 1 and 2.
  const auto blocks = [](std::vector<std::pair<int, std::pair<float, float>>> runs) {
    Points points;
    for (const auto& [count, point] : runs) {
      points.insert(points.end(), count, point);
    }
    return points;
  };
  switch (example) {
    case 1:
      // Zero draws give x = 4 and the band's lower edge, 4 - 36 = -32.
      return blocks({{20, {4, 7}}});  // y = -32 raised to 7
    case 2:
      // Here a zero draw gives the band's upper edge instead, 236 - 4 = 232.
      return blocks({{20, {4, 196}}});  // y = 232 lowered to 196
    case 3:
      // A zero draw gives 103 on the high side and 97 on the low side, so both sides start next to
      // the centre line at 100.
      return blocks({{2, {103, 97}}, {2, {97, 103}}, {8, {97, 97}}, {8, {103, 103}}});
    case 4:
      return blocks({{8, {103, 97}}, {8, {97, 103}}, {2, {97, 97}}, {2, {103, 103}}});
    default:
      return blocks({{20, {4, 4}}});  // the random cloud
  }
}

// One draw u picks one of a row of values 3 apart: 65 values up from 4 for W, 32 up from 103 for
// H, 31 down from 97 for L. The step is the whole part of u times that number, so 0.5 gives 4 +
// 3·32 = 100, 103 + 3·16 = 151 and 97 - 3·15 = 52.
TEST(CloudGenerators, CoordinateDraws) {
  struct DrawCase {
    float u;
    float wide, high, low;
  };
  const std::vector<DrawCase> cases = {
      {0.0f, 4, 103, 97},
      {0.5f, 100, 151, 52},
      {belowOne, 196, 196, 7},
  };
  for (const DrawCase& c : cases) {
    // Three copies, because each of the three functions below takes a draw of its own.
    useUniformList({c.u, c.u, c.u});
    EXPECT_EQ(wideDraw(), c.wide) << "W of u = " << c.u;
    EXPECT_EQ(highDraw(), c.high) << "H of u = " << c.u;
    EXPECT_EQ(lowDraw(), c.low) << "L of u = " << c.u;
  }
}

// The draw count is checked along with the points: a recipe takes two draws for each of twenty
// points, and randomExample one more to pick the recipe. A recipe called directly and the same one
// reached through chosenExample must agree. pattern goes to zeroCloud, where 0 falls through to
// the random cloud.
TEST(CloudGenerators, AllZeroGenerator) {
  struct ZeroCase {
    const char* name;
    std::function<void()> build;
    int draws;
    int pattern;
  };
  const std::vector<ZeroCase> cases = {
      {"randomCloud", [] { generateCloud(randomCloud, 0); }, 40, 0},
      {"randomExample picks 1", [] { generateCloud(randomExample, 0); }, 41, 1},
      {"risingBand", risingBand, 40, 1},
      {"fallingBand", fallingBand, 40, 2},
      {"risingQuadrants", risingQuadrants, 40, 3},
      {"fallingQuadrants", fallingQuadrants, 40, 4},
      {"chosen example 1", [] { generateCloud(chosenExample, 1); }, 40, 1},
      {"chosen example 2", [] { generateCloud(chosenExample, 2); }, 40, 2},
      {"chosen example 3", [] { generateCloud(chosenExample, 3); }, 40, 3},
      {"chosen example 4", [] { generateCloud(chosenExample, 4); }, 40, 4},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    buildFrom(std::vector<float>(c.draws, 0.0f), c.build);
    expectCloud(zeroCloud(c.pattern));
  }
}

TEST(CloudGenerators, AllZeroGeneratorCannotCompleteMirroredQuadruples) {
  // Its five base points must differ, and zeros repeat (100, 100) forever.
  useUniformList(std::vector<float>(1000, 0.0f));
  // The first base point takes four draws and each rejected repeat two more, so the list runs out
  // and the exception ends a search that zeros could never finish.
  EXPECT_THROW(generateCloud(chosenExample, 5), UniformExhausted);
}

// The four examples share the unit interval in equal quarters, and a boundary belongs to the upper
// one: 0.2499999 still gives 1, 0.25 gives 2. The float just below 1 must give 4, not a fifth
// example. As the other forty draws are 0, the resulting cloud tells which recipe ran.
TEST(CloudGenerators, RandomExampleMapsFirstDrawToExamplesOneToFour) {
  const std::vector<std::pair<float, int>> cases = {
      {0.0f, 1}, {0.2499999f, 1}, {0.25f, 2}, {0.5f, 3}, {0.75f, 4}, {0.9999999f, 4}, {belowOne, 4},
  };
  for (const auto& [u, example] : cases) {
    SCOPED_TRACE("first draw " + std::to_string(u));
    std::vector<float> draws(41, 0.0f);
    draws[0] = u;
    buildFrom(draws, [] { generateCloud(randomExample, 0); });
    expectCloud(zeroCloud(example));
  }
}

// An accepted base point takes four draws: x, y and one for each of two possible shifts. A
// coordinate is 100 plus 3 times the whole part of 30u, so 0.5 and 0.2 give (145, 118). A third
// draw above 0.8 moves the first image's x up by 3, here from 145 to 148; a fourth above 0.8 moves
// the second image's y down by 3. The image about the centre is not shifted.
TEST(CloudGenerators, MirroredQuadruplesFromListedDraws) {
  // The next float after 0.8 is the smallest draw that shifts an image; as the last draw it turns
  // (67, 154) into (67, 151).
  const float justAbove = std::nextafter(0.8f, 1.0f);
  buildFrom({0.5f,   0.2f,   0.9f,   0.1f,        // (145, 118), first image nudged
             0.0f,   0.0f,   0.8f,   0.8f,        // (100, 100); exactly 0.8 nudges nothing
             0.25f,  0.75f,  0.875f, 0.125f,      // (121, 166)
             0.75f,  0.25f,  0.125f, 0.875f,      // (166, 121), second image nudged
             0.375f, 0.625f, 0.0f,   justAbove},  // (133, 154)
            mirroredQuadruples);
  // Base point i has its images at i + 5, i + 10 and i + 15, with a mirrored coordinate equal to
  // 200 minus the original.
  expectCloud({{145, 118}, {100, 100}, {121, 166}, {166, 121}, {133, 154},  // base points
               {148, 82},  {100, 100}, {124, 34},  {166, 79},  {133, 46},   // about y = 100
               {55, 118},  {100, 100}, {79, 166},  {34, 118},  {67, 151},   // about x = 100
               {55, 82},   {100, 100}, {79, 34},   {34, 79},   {67, 46}});  // about the centre
}

// A base point is rejected only if both coordinates repeat those of an earlier one. The rejected
// pair costs two draws, not four, so the next attempt starts at the very next draw; taking the
// shift draws as well would put the rest of the list out of step.
TEST(CloudGenerators, MirroredQuadruplesRedrawsRepeatedBasePoint) {
  buildFrom({0.5f,   0.2f,   0.0f, 0.0f,   // (145, 118)
             0.5f,   0.25f,  0.0f, 0.0f,   // (145, 121): same x only, kept
             0.5f,   0.2f,                 // repeats point 1: drawn again
             0.5f,   0.25f,                // repeats point 2: drawn again
             0.25f,  0.75f,  0.0f, 0.0f,   // (121, 166)
             0.75f,  0.25f,  0.0f, 0.0f,   // (166, 121)
             0.375f, 0.625f, 0.0f, 0.0f},  // (133, 154)
            [] { generateCloud(chosenExample, 5); });
  expectCloud({{145, 118}, {145, 121}, {121, 166}, {166, 121}, {133, 154},  // base points
               {145, 82},  {145, 79},  {121, 34},  {166, 79},  {133, 46},   // about y = 100
               {55, 118},  {55, 121},  {79, 166},  {34, 121},  {67, 154},   // about x = 100
               {55, 82},   {55, 79},   {79, 34},   {34, 79},   {67, 46}});  // about the centre
}

struct Range {
  float lo, hi;
};

// Points first to last, counted from 1, that share one range per coordinate, both ends included.
// The blocks of a source together cover points 1 to 20.
struct Block {
  int first, last;
  Range x, y;
};

struct SourceCase {
  const char* name;
  CloudSource source;
  int example;
  std::vector<Block> blocks;
};

// The lattice is 1, 4, 7 and so on. Mirroring keeps a point on it, as 200 - 145 = 55 = 3·18 + 1,
// and so does a shift by 3. A negative value fails, since fmod keeps its sign.
bool onLattice(float v) { return v == std::floor(v) && std::fmod(v, 3.0f) == 1.0f; }

float clampToPlot(float y) { return std::min(std::max(y, 7.0f), 196.0f); }

// Relations that tie the points of one recipe together, beyond their
// ranges; returns what is wrong, or nothing.
std::string recipeShapeFault(int example) {
  const auto point = [](int i) {
    return "point " + std::to_string(i) + " (" + std::to_string(cloud.x[i]) + ", " + std::to_string(cloud.y[i]) + ")";
  };
  for (int i = 1; i <= 20; ++i) {
    const float x = cloud.x[i];
    const float y = cloud.y[i];
    // The edges are clamped just as y is: at x = 4 the band is -32 to 31, so y may be 7 to 31; at
    // x = 196 it is 160 to 223, cut to 160 to 196.
    if (example == 1 && !(y >= clampToPlot(x - 36) && y <= clampToPlot(x + 27))) {
      return point(i) + " off the rising band";
    }
    if (example == 2 && !(y >= clampToPlot(173 - x) && y <= clampToPlot(236 - x))) {
      return point(i) + " off the falling band";
    }
  }
  // Examples 3 and 4, and the 0 passed for other sources, have no relation to check beyond their
  // ranges.
  if (example != 5) {
    return "";
  }
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j < i; ++j) {
      if (cloud.x[i] == cloud.x[j] && cloud.y[i] == cloud.y[j]) {
        return point(i) + " repeats base " + point(j);
      }
    }
    const float x = cloud.x[i];
    const float y = cloud.y[i];
    // Both values of x are accepted because the draw that decides the shift is not known here.
    if (!((cloud.x[i + 5] == x || cloud.x[i + 5] == x + 3) && cloud.y[i + 5] == 200 - y)) {
      return point(i + 5) + " is no image of " + point(i) + " about y = 100";
    }
    if (!(cloud.x[i + 10] == 200 - x && (cloud.y[i + 10] == y || cloud.y[i + 10] == y - 3))) {
      return point(i + 10) + " is no image of " + point(i) + " about x = 100";
    }
    if (!(cloud.x[i + 15] == 200 - x && cloud.y[i + 15] == 200 - y)) {
      return point(i + 15) + " is no image of " + point(i) + " about the centre";
    }
  }
  return "";
}

TEST(CloudGenerators, LatticeAndRangesOverManySeeds) {
  const Range wide{4, 196}, high{103, 196}, low{7, 97}, aboveFloor{7, 196};
  // The image ranges follow from base points in 100 to 187: mirroring gives 200 - 187 = 13 as the
  // least value, and the shifts stretch x to 190 and y down to 97.
  const std::vector<SourceCase> cases = {
      {"randomCloud", randomCloud, 0, {{1, 20, wide, wide}}},
      {"randomExample", randomExample, 0, {{1, 20, wide, aboveFloor}}},
      {"risingBand", chosenExample, 1, {{1, 20, wide, aboveFloor}}},
      {"fallingBand", chosenExample, 2, {{1, 20, wide, aboveFloor}}},
      {"risingQuadrants",
       chosenExample,
       3,
       {{1, 2, high, low}, {3, 4, low, high}, {5, 12, low, low}, {13, 20, high, high}}},
      {"fallingQuadrants",
       chosenExample,
       4,
       {{1, 8, high, low}, {9, 16, low, high}, {17, 18, low, low}, {19, 20, high, high}}},
      {"mirroredQuadruples",
       chosenExample,
       5,
       {{1, 5, {100, 187}, {100, 187}},
        {6, 10, {100, 190}, {13, 100}},
        {11, 15, {13, 100}, {97, 187}},
        {16, 20, {13, 100}, {13, 100}}}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Smallest and largest value seen per block, to show each range is reached.
    std::vector<Range> seenX(c.blocks.size(), {1000, -1000});
    std::vector<Range> seenY = seenX;
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
      seedUniform(seed);
      cloud.n = 0;
      generateCloud(c.source, c.example);
      ASSERT_EQ(cloud.n, 20) << "seed " << seed;
      for (std::size_t b = 0; b < c.blocks.size(); ++b) {
        const Block& block = c.blocks[b];
        for (int i = block.first; i <= block.last; ++i) {
          const float x = cloud.x[i];
          const float y = cloud.y[i];
          ASSERT_TRUE(onLattice(x) && onLattice(y))
              << "seed " << seed << ", point " << i << " (" << x << ", " << y << ") off the lattice";
          ASSERT_TRUE(x >= block.x.lo && x <= block.x.hi && y >= block.y.lo && y <= block.y.hi)
              << "seed " << seed << ", point " << i << " (" << x << ", " << y << ") out of range";
          seenX[b] = {std::min(seenX[b].lo, x), std::max(seenX[b].hi, x)};
          seenY[b] = {std::min(seenY[b].lo, y), std::max(seenY[b].hi, y)};
        }
      }
      // Passing 0 skips the relations, since for randomExample the test does not know which recipe
      // was picked.
      const std::string fault = recipeShapeFault(c.source == chosenExample ? c.example : 0);
      ASSERT_TRUE(fault.empty()) << "seed " << seed << ": " << fault;
    }
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      const Block& block = c.blocks[b];
      // Equality with the limits is the other half of the range check: a generator that stopped at
      // 193 would pass every test above, but fails here because 196 was never seen.
      EXPECT_EQ(seenX[b].lo, block.x.lo) << "points " << block.first << "-" << block.last;
      EXPECT_EQ(seenX[b].hi, block.x.hi) << "points " << block.first << "-" << block.last;
      EXPECT_EQ(seenY[b].lo, block.y.lo) << "points " << block.first << "-" << block.last;
      EXPECT_EQ(seenY[b].hi, block.y.hi) << "points " << block.first << "-" << block.last;
    }
  }
}

TEST(CloudGenerators, SameGeneratorStateGivesSameCloud) {
  seedUniform(99);
  generateCloud(randomCloud, 0);
  // A copy, because the second run writes into the same global cloud.
  const PointCloud first = cloud;
  seedUniform(99);
  generateCloud(randomCloud, 0);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(cloud.x[i], first.x[i]) << "point " << i;
    EXPECT_EQ(cloud.y[i], first.y[i]) << "point " << i;
  }
}

TEST(CloudGenerators, DrawOrderWithinPoints) {
  // Point p takes draws 2p-2 and 2p-1. Its first draw is set just below 1
  // and every other draw is 0, so the result tells which coordinate came first.
  struct OrderCase {
    const char* name;
    std::function<void()> build;
    std::vector<std::pair<int, std::pair<float, float>>> points;
  };
  // The expected points show that y is drawn first where x lies on the low side. Point 3 of the
  // rising quadrants gives (97, 196) that way; with x first it would be (7, 103).
  const std::vector<OrderCase> cases = {
      {"randomCloud", [] { generateCloud(randomCloud, 0); }, {{1, {196, 4}}}},
      {"risingBand", risingBand, {{1, {196, 160}}}},
      {"fallingBand", fallingBand, {{1, {196, 40}}}},
      {"risingQuadrants", risingQuadrants, {{1, {196, 97}}, {3, {97, 196}}, {5, {97, 7}}, {13, {196, 103}}}},
      {"fallingQuadrants", fallingQuadrants, {{1, {196, 97}}, {9, {97, 196}}, {17, {97, 7}}, {19, {196, 103}}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> draws(40, 0.0f);
    for (const auto& [point, xy] : c.points) {
      draws[2 * point - 2] = belowOne;
    }
    buildFrom(draws, c.build);
    for (const auto& [point, xy] : c.points) {
      EXPECT_EQ(cloud.x[point], xy.first) << "x of point " << point;
      EXPECT_EQ(cloud.y[point], xy.second) << "y of point " << point;
    }
  }
}

}  // namespace
