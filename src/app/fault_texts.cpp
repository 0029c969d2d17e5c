/*
 * Turns the structured faults of key scripts and of a teacher's data into one sentence for the
 * page, worded through the catalogue. refusalText is the way in for a script: it picks a wording
 * by the kind of problem and, where a token is to blame, wraps the reason in a common frame with
 * the line and the token. The reason comes from readerWhy, uniformWhy, languagesSpoken or
 * dataRefusal. dataRefusal also stands alone, since its sentences carry their own row and column
 * and need no script around them. Nothing is stored between calls, and an empty string is the
 * answer where no wording exists.
 */
#include "app/fault_texts.h"

#include "texts/catalogue.h"

namespace {

// Why the reader refused a token.
std::string readerWhy(ScriptFaultKind why) {
  // There is no default: a new ScriptFaultKind without a case here falls through to the empty
  // string at the end, and the sentence built by refusalText would then stop after its colon.
  switch (why) {
    case ScriptFaultKind::textAfterQuote:
      return trUtf8("page, a key script's fault: text after a quoted text's closing quote",
                    "hi ha text després de les cometes que tanquen");
    // The limit is written out in the sentence, not passed in as a value, so a change of the
    // reader's limit has to be made here and in the translations too. The wait count below quotes
    // the same 100000000.
    case ScriptFaultKind::repeatCount:
      return trUtf8("page, a key script's fault: the repeat of TOKEN*N is no count",
                    "la repetició (*N) ha de ser un nombre enter fins a 100000000");
    case ScriptFaultKind::textBackslash:
      return trUtf8("page, a key script's fault: a backslash in a quoted text before another character",
                    "en un text entre cometes, la barra inversa només va davant de \\\" o de \\\\");
    case ScriptFaultKind::textNotPrintable:
      return trUtf8("page, a key script's fault: a quoted text holds a character that is not printable ASCII",
                    "un text entre cometes només té caràcters ASCII imprimibles (i \\\" i \\\\)");
    case ScriptFaultKind::noClosingQuote:
      return trUtf8("page, a key script's fault: a quoted text with no closing quote on its line",
                    "el text entre cometes no té les cometes que el tanquen");
    case ScriptFaultKind::oneCharacter:
      return trUtf8("page, a key script's fault: a token of one character that is not printable ASCII",
                    "un element d'un sol caràcter ha de ser un caràcter ASCII imprimible");
    case ScriptFaultKind::notAKeyName:
      return trUtf8("page, a key script's fault: a token that names no key", "no és el nom de cap tecla");
    case ScriptFaultKind::waitCount:
      return trUtf8("page, a key script's fault: wait:N without a count",
                    "wait: necessita un nombre enter d'esperes fins a 100000000");
    case ScriptFaultKind::dumpName:
      return trUtf8("page, a key script's fault: a dump:NAME with other characters",
                    "el nom d'un dump: només pot tenir lletres, xifres, «-», «_» i «.»");
    // The word final satisfies the rule on letters given just above, so it needs a reason of its
    // own: that name is reserved for the dump at the end of the run.
    case ScriptFaultKind::dumpNameFinal:
      return trUtf8("page, a key script's fault: dump:final, which the run's last dump takes",
                    "el nom final és el del darrer dump de l'execució");
    case ScriptFaultKind::dumpTwice:
      return trUtf8("page, a key script's fault: a dump name used twice",
                    "cada nom de dump: s'usa una sola vegada en un guió");
    // Pixels count from 0, so in an image of 640 x 400 the last one is 639,399, and 640 or 400 is
    // already outside.
    case ScriptFaultKind::clickPixel:
      return trUtf8("page, a key script's fault: CLICK:X,Y outside the 640 x 400 image",
                    "CLICK:X,Y necessita un píxel de la imatge de 640 x 400: X de 0 a 639 i Y de 0 a 399");
    case ScriptFaultKind::dragPixels:
      return trUtf8("page, a key script's fault: DRAG:X1,Y1,X2,Y2 outside the 640 x 400 image",
                    "DRAG:X1,Y1,X2,Y2 necessita dos píxels de la imatge de 640 x 400: X de 0 a 639 i Y de 0 a 399");
    case ScriptFaultKind::seedNumber:
      return trUtf8("page, a key script's fault: seed:N without a seed",
                    "seed: necessita un nombre enter de 0 a 4294967295");
    case ScriptFaultKind::languageCode:
      return trUtf8("page, a key script's fault: lang:CODE without a code",
                    "lang: necessita el codi d'una llengua, de dues o tres lletres minúscules");
    case ScriptFaultKind::extensionsWord:
      return trUtf8("page, a key script's fault: extensions: with a word other than on",
                    "extensions: només admet on (sense l'element, les addicions no hi són)");
    case ScriptFaultKind::dataNotQuoted:
      return trUtf8("page, a key script's fault: data: without its text in quotes",
                    "data: necessita el text entre cometes: data:\"…\"");
    case ScriptFaultKind::dataBackslash:
      return trUtf8("page, a key script's fault: a backslash in a data text before another character",
                    "en un text de dades, la barra inversa només va davant de \\\", de \\\\ o de xNN (dues "
                    "xifres hexadecimals)");
    // Other bytes are written one by one, not one per character: an é in UTF-8 is two bytes and
    // goes into the script as \xC3\xA9.
    case ScriptFaultKind::dataNotPrintable:
      return trUtf8("page, a key script's fault: a data text holds a byte that is not printable ASCII",
                    "un text de dades té caràcters ASCII imprimibles, i cada altre byte escrit \\xNN");
    case ScriptFaultKind::noRepeat:
      return trUtf8("page, a key script's fault: a repeat of a token written once",
                    "aquest element s'escriu una sola vegada i no es repeteix");
    // This limit is on the whole script, not on one token: eleven tokens each repeated 100000000
    // times respect the limit of a single repeat, yet add up to 1100000000 and pass the 1000000000
    // quoted here.
    case ScriptFaultKind::overBudget:
      return trUtf8("page, a key script's fault: more keys and empty polls in all than a script may ask for",
                    "el guió demana més de 1000000000 tecles i esperes en total");
    // One sentence serves two mistakes, a second source and a source that comes too late, so it
    // states the whole rule. seed: and uniform: share it because both set where the random numbers
    // come from. The three cases that follow are built the same way for their own tokens.
    case ScriptFaultKind::randomTwice:
      return trUtf8("page, a key script's fault: seed: or uniform: twice, or after a key",
                    "l'origen dels nombres aleatoris va un sol cop, abans de la primera tecla o acció del punter");
    case ScriptFaultKind::languageTwice:
      return trUtf8("page, a key script's fault: lang: twice, or after a key",
                    "la llengua va un sol cop, abans de la primera tecla o acció del punter");
    case ScriptFaultKind::extensionsTwice:
      return trUtf8("page, a key script's fault: extensions:on twice, or after a key",
                    "extensions:on va un sol cop, abans de la primera tecla o acció del punter");
    case ScriptFaultKind::dataTwice:
      return trUtf8("page, a key script's fault: data: twice, or after a key",
                    "les dades van un sol cop, abans de la primera tecla o acció del punter");
  }
  // Reached only by a value with no case above; without this return the function would run off its
  // end, which is undefined behaviour.
  return {};
}

// Words the reason for a bad item of a uniform: list. The item's place counts from 1, so in
// uniform:0.5,,0.2 the empty one is item 2.
std::string uniformWhy(const UniformFault& fault) {
  const std::string item = std::to_string(fault.item);
  switch (fault.kind) {
    case UniformFault::Kind::empty:
      return filled(trUtf8("page, a key script's fault: an item of uniform:LIST is empty (%s: its place, 1 for "
                           "the first)",
                           "el valor %s de la llista uniform: és buit"),
                    {item});
    // The values go in the order the description names them, place first and text second; swapping
    // them would still compile and give a wrong sentence.
    case UniformFault::Kind::notANumber:
      return filled(trUtf8("page, a key script's fault: an item of uniform:LIST is no number (%s: its place, 1 for "
                           "the first, then %s: its text)",
                           "el valor %s de la llista uniform:, «%s», no és un nombre"),
                    {item, fault.field});
    // The interval is closed at 0 and open at 1: 0 is a valid value and 1 is not.
    case UniformFault::Kind::outOfRange:
      return filled(trUtf8("page, a key script's fault: an item of uniform:LIST is not in [0, 1) (%s: its place, "
                           "1 for the first, then %s: its text)",
                           "el valor %s de la llista uniform:, «%s», no és de l'interval [0, 1)"),
                    {item, fault.field});
  }
  return {};
}

}  // namespace

std::string refusalText(const ScriptRefusal& refusal) {
  const ScriptProblem& p = refusal.problem;
  const std::string line = std::to_string(refusal.line);
  // The token's own words, then why.
  auto atToken = [&](const std::string& why) {
    return filled(trUtf8("page, a key script's fault: where, then why (%s: the line, then %s: the token as "
                         "written, then %s: why)",
                         "línia %s del guió de tecles, «%s»: %s"),
                  {line, refusal.token, why});
  };
  switch (p.kind) {
    // No sentence at all, not even the line number: a caller has to be ready for an empty string.
    case ScriptProblem::Kind::other:
      return {};
    case ScriptProblem::Kind::token:
      return atToken(readerWhy(p.reader));
    case ScriptProblem::Kind::uniform:
      return atToken(uniformWhy(p.uniform));
    case ScriptProblem::Kind::language:
      // Filled twice: the inner call puts the list of languages into the reason, then atToken puts
      // that reason into the frame.
      return atToken(filled(trUtf8("page, a key script's fault: lang: names a language the program does not "
                                   "speak (%s: the list of the languages)",
                                   "el programa parla aquestes llengües: %s"),
                            {languagesSpoken()}));
    // The sentence then holds two positions: the line of the script where the data: token stands,
    // and the row and column inside the data that the token carries.
    case ScriptProblem::Kind::data:
      return atToken(dataRefusal(p.data));
    case ScriptProblem::Kind::noRandomSource:
      return filled(trUtf8("page, review: a file that is no session's record: no seed: or uniform: before its "
                           "first key (%s: the line of that key)",
                           "línia %s del guió de tecles: no és el registre d'una sessió, perquè no té seed: ni "
                           "uniform: abans de la primera tecla"),
                    {line});
    // Here count is how many values the list had; under budget below, the same field is the number
    // of keys and polls allowed.
    case ScriptProblem::Kind::valuesRanOut:
      return filled(trUtf8("page, review: a record whose uniform: values ran out mid-way (%s: the line it stopped "
                           "at, then %s: how many values the list had)",
                           "línia %s del guió de tecles: la sessió s'atura aquí, perquè la llista uniform: ja no "
                           "té més valors (en tenia %s)"),
                    {line, std::to_string(p.count)});
    // The file is refused as a whole, so no line is named.
    case ScriptProblem::Kind::tooLarge:
      return trUtf8("page, review: a file larger than a key script may be", "el fitxer passa de 64 MiB");
    // The line is that of the first step left out, so what stands before it has been replayed.
    case ScriptProblem::Kind::budget:
      return filled(trUtf8("page, review: a record replayed up to the review's budget and stopped after it (%s: "
                           "the line of the first step not replayed, then %s: the budget)",
                           "línia %s del guió de tecles: la revisió s'atura després de %s tecles i esperes, el "
                           "límit de cada registre"),
                    {line, std::to_string(p.count)});
  }
  return {};
}

// Words the refusal of a teacher's data, for a data: token by way of refusalText or for a caller
// that holds the fault itself. Row and column are turned into text up front, though some kinds use
// neither: a file that is empty or too large has no position to give.
std::string dataRefusal(const DataFault& fault) {
  const std::string row = std::to_string(fault.row);
  const std::string column = std::to_string(fault.column);
  switch (fault.kind) {
    case DataFault::Kind::empty:
      return trUtf8("page, a teacher's data refused: the file is empty", "el fitxer és buit");
    case DataFault::Kind::tooLarge:
      return trUtf8("page, a teacher's data refused: the file is larger than 64 KiB", "el fitxer passa de 64 KiB");
    case DataFault::Kind::notUtf8:
      return filled(trUtf8("page, a teacher's data refused: a row is not UTF-8 text (%s: the row)",
                           "fila %s: el fitxer no és text UTF-8"),
                    {row});
    // The row is fixed in the text, because a sep= line counts only as the first line of the file.
    case DataFault::Kind::badSeparatorLine:
      return trUtf8("page, a teacher's data refused: a first line sep= that names no separator",
                    "fila 1: «sep=» no dona cap separador (un sol caràcter després, com ara ; o , o un tabulador, i "
                    "res més a la línia)");
    case DataFault::Kind::unclosedQuote:
      return filled(trUtf8("page, a teacher's data refused: a field's opening double quote is not closed (%s: the "
                           "row, then %s: the column)",
                           "fila %s, columna %s: les cometes que obren el camp no es tanquen a la mateixa línia"),
                    {row, column});
    case DataFault::Kind::textAfterQuote:
      return filled(trUtf8("page, a teacher's data refused: text after a field's closing double quote (%s: the row, "
                           "then %s: the column)",
                           "fila %s, columna %s: hi ha text després de les cometes que tanquen el camp (unes cometes "
                           "dins d'un camp entre cometes s'escriuen dues vegades: \"\")"),
                    {row, column});
    case DataFault::Kind::notANumber:
      return filled(trUtf8("page, a teacher's data refused: a value is no number (%s: the row, then %s: the column)",
                           "fila %s, columna %s: no és un nombre (un nombre decimal, amb punt, o amb coma si les "
                           "columnes se separen amb «;», un tabulador o espais o si el nombre és entre cometes, i de "
                           "15 xifres com a molt a cada banda)"),
                    {row, column});
    // The column is that of the value not found: a row with nothing but its x is reported at
    // column 2.
    case DataFault::Kind::missingColumn:
      return filled(trUtf8("page, a teacher's data refused: a row lacks a value (%s: the row, then %s: the column)",
                           "fila %s, columna %s: hi falta el valor; cada fila ha de tenir dues columnes"),
                    {row, column});
    case DataFault::Kind::thirdColumn:
      return filled(trUtf8("page, a teacher's data refused: a row has a third column (%s: the row, then %s: the "
                           "column, 3)",
                           "fila %s, columna %s: una tercera columna; les dades tenen dues columnes, x i y"),
                    {row, column});
    // Same position as thirdColumn, with a different remedy. Where commas separate the columns, a
    // row such as 1,5,2 may be three values or a decimal comma in 1,5, so the text names both and
    // tells how to write such numbers.
    case DataFault::Kind::decimalCommas:
      return filled(trUtf8("page, a teacher's data refused: a third column, or decimal commas among commas (%s: the "
                           "row, then %s: the column, 3)",
                           "fila %s, columna %s: una tercera columna, o comes decimals on les columnes se separen "
                           "amb comes (escriviu aquests nombres amb punt, o entre cometes)"),
                    {row, column});
    case DataFault::Kind::tooFewRows:
      return trUtf8("page, a teacher's data refused: fewer than 2 rows", "hi ha menys de 2 files de nombres");
    // The row is where the 21st row of numbers stands in the file, which need not be 21: a sep=
    // line is row 1 itself and moves it to 22.
    case DataFault::Kind::tooManyRows:
      return filled(trUtf8("page, a teacher's data refused: more than 20 rows (%s: the row of the 21st)",
                           "fila %s: més de 20 files de nombres"),
                    {row});
    // With a single x the sum of squares about the mean of x is 0, and the slope, which divides by
    // it, does not exist.
    case DataFault::Kind::everyXSame:
      return trUtf8("page, a teacher's data refused: every x is the same",
                    "columna 1: totes les x són iguals, i cap recta no s'hi pot ajustar");
  }
  return {};
}

// Built from the catalogue's own list at each call, so a language added there appears here with no
// change. Two entries with codes aa and bb and names A and B give: aa (A), bb (B).
std::string languagesSpoken() {
  std::string list;
  // The separator goes before each entry but the first, told by the list being still empty, so
  // none is left at the end.
  for (const LanguageName& n : languageNames())
    list += (list.empty() ? "" : ", ") + std::string(n.code) + " (" + n.name + ")";
  return list;
}
