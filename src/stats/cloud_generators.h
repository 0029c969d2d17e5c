#pragma once

// Numbered as the keys of the source menu.
enum CloudSource { randomCloud = 1, randomExample = 2, chosenExample = 3, userBuilt = 4 };

// Numbered as the keys of the example menu. Scoped, because each recipe is
// also the free function of the same name that builds it.
enum class PreparedExample {
  risingBand = 1,
  fallingBand = 2,
  risingQuadrants = 3,
  fallingQuadrants = 4,
  mirroredQuadruples = 5
};

// Fills cloud with 20 points for randomCloud, randomExample and chosenExample
// (example 1..5 is read only for chosenExample). userBuilt clouds are placed
// by the student elsewhere and leave the cloud untouched here.
void generateCloud(CloudSource source, int example);

// The recipes; each sets n = 20 and fills points 1..20 from the uniform draws.
void risingBand();
void fallingBand();
void risingQuadrants();
void fallingQuadrants();
void mirroredQuadruples();

// One uniform draw each, mapped onto the 3-pixel lattice.
float wideDraw();  // 4, 7, ..., 196
float highDraw();  // 103, 106, ..., 196
float lowDraw();   // 97, 94, ..., 7
