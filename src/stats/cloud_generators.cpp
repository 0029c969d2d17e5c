#include "stats/cloud_generators.h"

#include <cmath>

#include "stats/point_cloud.h"
#include "stats/uniform_random.h"

namespace {

// y of the two band recipes stays inside the plot.
void clampBandY(int i) {
  if (cloud.y[i] < 7.0f) {
    cloud.y[i] = 7.0f;
  }
  if (cloud.y[i] > 196.0f) {
    cloud.y[i] = 196.0f;
  }
}

// One of 100, 103, ..., 187: a coordinate of a base point of the quadruples.
float quadrupleDraw() { return 100.0f + 3.0f * std::floor(30.0f * nextUniform()); }

void runRecipe(int example) {
  switch (static_cast<PreparedExample>(example)) {
    case PreparedExample::risingBand:
      risingBand();
      break;
    case PreparedExample::fallingBand:
      fallingBand();
      break;
    case PreparedExample::risingQuadrants:
      risingQuadrants();
      break;
    case PreparedExample::fallingQuadrants:
      fallingQuadrants();
      break;
    case PreparedExample::mirroredQuadruples:
      mirroredQuadruples();
      break;
  }
}

}  // namespace

float wideDraw() { return 4.0f + 3.0f * std::floor(65.0f * nextUniform()); }

float highDraw() { return 103.0f + 3.0f * std::floor(32.0f * nextUniform()); }

float lowDraw() { return 97.0f - 3.0f * std::floor(31.0f * nextUniform()); }

void generateCloud(CloudSource source, int example) {
  switch (source) {
    case randomCloud:
      cloud.n = 20;
      for (int i = 1; i <= 20; ++i) {
        cloud.x[i] = wideDraw();
        cloud.y[i] = wideDraw();
      }
      break;
    case randomExample:
      // Only examples 1 to 4: the null correlation is never picked at random.
      runRecipe(static_cast<int>(std::floor(4.0f * nextUniform())) + 1);
      break;
    case chosenExample:
      runRecipe(example);
      break;
    case userBuilt:
      break;
  }
}

void risingBand() {
  cloud.n = 20;
  for (int i = 1; i <= 20; ++i) {
    cloud.x[i] = wideDraw();
    cloud.y[i] = cloud.x[i] - 36.0f + 3.0f * std::floor(22.0f * nextUniform());
    clampBandY(i);
  }
}

void fallingBand() {
  cloud.n = 20;
  for (int i = 1; i <= 20; ++i) {
    cloud.x[i] = wideDraw();
    cloud.y[i] = (236.0f - cloud.x[i]) - 3.0f * std::floor(22.0f * nextUniform());
    clampBandY(i);
  }
}

// The draw order within a point differs by block and is part of the result.
void risingQuadrants() {
  cloud.n = 20;
  for (int i = 1; i <= 2; ++i) {  // lower right
    cloud.x[i] = highDraw();
    cloud.y[i] = lowDraw();
  }
  for (int i = 3; i <= 4; ++i) {  // upper left
    cloud.y[i] = highDraw();
    cloud.x[i] = lowDraw();
  }
  for (int i = 5; i <= 12; ++i) {  // lower left
    cloud.y[i] = lowDraw();
    cloud.x[i] = lowDraw();
  }
  for (int i = 13; i <= 20; ++i) {  // upper right
    cloud.x[i] = highDraw();
    cloud.y[i] = highDraw();
  }
}

void fallingQuadrants() {
  cloud.n = 20;
  for (int i = 1; i <= 8; ++i) {  // lower right
    cloud.x[i] = highDraw();
    cloud.y[i] = lowDraw();
  }
  for (int i = 9; i <= 16; ++i) {  // upper left
    cloud.y[i] = highDraw();
    cloud.x[i] = lowDraw();
  }
  for (int i = 17; i <= 18; ++i) {  // lower left
    cloud.y[i] = lowDraw();
    cloud.x[i] = lowDraw();
  }
  for (int i = 19; i <= 20; ++i) {  // upper right
    cloud.x[i] = highDraw();
    cloud.y[i] = highDraw();
  }
}

void mirroredQuadruples() {
  cloud.n = 20;
  for (int i = 1; i <= 5; ++i) {
    bool repeated = true;
    while (repeated) {
      cloud.x[i] = quadrupleDraw();
      cloud.y[i] = quadrupleDraw();
      repeated = false;
      for (int j = 1; j < i; ++j) {
        if (cloud.x[j] == cloud.x[i] && cloud.y[j] == cloud.y[i]) {
          repeated = true;
          break;
        }
      }
    }

    // Images about y = 100, x = 100 and the centre. The occasional nudges
    // break the exact symmetry, so r is very low rather than always 0.
    cloud.x[i + 5] = cloud.x[i];
    cloud.y[i + 5] = 200.0f - cloud.y[i];
    if (nextUniform() > 0.8f) {
      cloud.x[i + 5] = cloud.x[i + 5] + 3.0f;
    }
    cloud.x[i + 10] = 200.0f - cloud.x[i];
    cloud.y[i + 10] = cloud.y[i];
    if (nextUniform() > 0.8f) {
      cloud.y[i + 10] = cloud.y[i + 10] - 3.0f;
    }
    cloud.x[i + 15] = 200.0f - cloud.x[i];
    cloud.y[i + 15] = 200.0f - cloud.y[i];
  }
}
