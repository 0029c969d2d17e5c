#include "activities/move_point_exercise.h"

#include <string>

#include "activities/activity_state.h"
#include "activities/move_point.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"

namespace {

// Judged on the absolute values: a change of sign alone is "=".
char expectedAnswer(Measure measure) {
  switch (verdict(measure)) {
    case Change::greater:
      return '+';
    case Change::smaller:
      return '-';
    case Change::equal:
      break;
  }
  return '=';
}

const char* judgement(char answer, Measure measure) {
  return answer == expectedAnswer(measure) ? "Correcte" : "No és correcte";
}

void waitForSpaceBar() {
  drawTextCell(cp437("Premeu l'espaiador"), 3, 25, 53);
  pollUntilOneOf(" ");
}

void askAboutR() {
  drawText(cp437("Creieu  que  el  valor"), 3, 208, 20);
  drawText(cp437("absolut del coeficient"), 3, 208, 30);
  drawText(cp437("de correlació ha  aug-"), 3, 208, 40);
  drawText(cp437("mentat {(+)}, ha  dismi-"), 3, 208, 50);
  drawText(cp437("nuit {(-)} o no  ha can-"), 3, 208, 60);
  drawText(cp437("viat {(=)} ?            "), 3, 208, 70);
  const char answer = pollUntilOneOf("-+=");
  drawText(std::string(1, answer), 3, 256, 70);
  drawText(cp437(judgement(answer, Measure::r)), 3, 208, 90);
  drawText(cp437("Antic coeficient:  ") + formatNumber(shownR(previousStats.r, previousStats.sums)), 1, 208, 110);
  drawText(cp437("Actual coeficient: ") + formatNumber(shownR(stats.r, exactSums())), 2, 208, 120);
  waitForSpaceBar();
  clearTextPanel();
}

void askAboutSlope() {
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 1);
  drawText(cp437("Està  representada l'an-"), 3, 208, 20);
  drawText(cp437("tiga recta de regressió."), 3, 208, 30);
  drawText(cp437("Creieu que  el valor ab-"), 3, 208, 50);
  drawText(cp437("solut del  pendent de la"), 3, 208, 60);
  drawText(cp437("nova recta de  regressió"), 3, 208, 70);
  drawText(cp437("és major {(+)},  menor {(-)}"), 3, 208, 80);
  drawText(cp437("o igual {(=)}  que  el  de"), 3, 208, 90);
  drawText(cp437("l'antiga ?"), 3, 208, 100);
  const char answer = pollUntilOneOf("-+=");
  drawText(std::string(1, answer), 3, 256, 100);
  drawText(cp437(judgement(answer, Measure::slope)), 3, 210, 120);
  drawText(cp437("Antic pendent:  ") + formatNumber(shownSlope(previousStats.slope, previousStats.sums)), 1, 208, 140);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  drawText(cp437("Actual pendent: ") + formatNumber(shownSlope(stats.slope, exactSums())), 2, 208, 150);
  waitForSpaceBar();
}

void tidyPlot() {
  clearTextPanel();
  drawOldPositionMark(oldX, oldY, 0);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 0);
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 0);
  // The moved point's magenta ring turns cyan with the others.
  drawPlotFrame();
}

}  // namespace

void MovePointExercise() {
  for (;;) {
    takePreviousStats();
    MovePointDialog();
    askAboutR();
    askAboutSlope();
    tidyPlot();
    drawText(cp437("Voleu moure algun"), 3, 220, 180);
    drawText(cp437("altre punt ({s}/{n})?"), 3, 220, 190);
    const char answer = pollUntilOneOf("nNsS");
    if (answer == 'n' || answer == 'N') break;
  }
  enterTextScreen();
  setTextColour(7, 1, 1);
  clearTextScreen();
}
