#include "capture/parser/extractor/ixoParser.h"

TixoParser::TixoParser() = default;
TixoParser::~TixoParser() = default;

void TixoParser::SetAction(TixoParserAction Value) {
  if (Value == FAction) return;
  if (Value == ixopaReset) {
    // A reset written from a message handler during a parse cancels it first.
    if (FAction == ixopaParse) FAction = ixopaNone;
    Reset();
  } else if (Value == ixopaParse) {
    FAction = ixopaParse;
    try {
      Parse();
    } catch (...) {
      FAction = ixopaNone;
      throw;
    }
  }
  FAction = ixopaNone;
}

void TixoParser::Parse() { Reset(); }

void TixoParser::Reset() {}
