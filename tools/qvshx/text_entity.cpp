/*
 * Turns the short names of the command line and the JSON Lines input into the library's
 * justification, attachment and line-spacing values. Each parser leaves its outputs untouched when
 * it returns false.
 */
#include "text_entity.h"

#include <cctype>
#include <string>

namespace qvshx {

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    // The cast to unsigned char keeps toupper defined for bytes above 0x7F.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

}  // namespace

bool parseJustification(const std::string& name, QvTextHorizontal& h, QvTextVertical& v) {
  struct Name {
    const char* name;
    QvTextHorizontal h;
    QvTextVertical v;
  };
  static const Name kNames[] = {
      {"L", QvTextHorizontal::kLeft, QvTextVertical::kBaseline},
      {"C", QvTextHorizontal::kCenter, QvTextVertical::kBaseline},
      {"R", QvTextHorizontal::kRight, QvTextVertical::kBaseline},
      {"A", QvTextHorizontal::kAligned, QvTextVertical::kBaseline},
      {"M", QvTextHorizontal::kMiddle, QvTextVertical::kBaseline},
      {"F", QvTextHorizontal::kFit, QvTextVertical::kBaseline},
      {"TL", QvTextHorizontal::kLeft, QvTextVertical::kTop},
      {"TC", QvTextHorizontal::kCenter, QvTextVertical::kTop},
      {"TR", QvTextHorizontal::kRight, QvTextVertical::kTop},
      {"ML", QvTextHorizontal::kLeft, QvTextVertical::kMiddle},
      {"MC", QvTextHorizontal::kCenter, QvTextVertical::kMiddle},
      {"MR", QvTextHorizontal::kRight, QvTextVertical::kMiddle},
      {"BL", QvTextHorizontal::kLeft, QvTextVertical::kBottom},
      {"BC", QvTextHorizontal::kCenter, QvTextVertical::kBottom},
      {"BR", QvTextHorizontal::kRight, QvTextVertical::kBottom},
  };
  // Upper-casing first lets "tc" match "TC" and give kCenter with kTop.
  const std::string u = upper(name);
  for (const Name& n : kNames) {
    if (u == n.name) {
      h = n.h;
      v = n.v;
      return true;
    }
  }
  return false;
}

bool parseAttachment(const std::string& name, QvTextAttachment& a) {
  static const char* const kNames[] = {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"};
  const std::string u = upper(name);
  for (int i = 0; i < 9; ++i) {
    if (u == kNames[i]) {
      // The value is the name's index plus one, so TL gives 1, MC gives 5 and BR gives 9.
      a = static_cast<QvTextAttachment>(i + 1);
      return true;
    }
  }
  return false;
}

bool parseLineSpacingStyle(const std::string& name, QvTextLineSpacing& s) {
  // Unlike the justification names, these are matched with their case as it is.
  if (name == "at-least") {
    s = QvTextLineSpacing::kAtLeast;
    return true;
  }
  if (name == "exact") {
    s = QvTextLineSpacing::kExact;
    return true;
  }
  return false;
}

}  // namespace qvshx
