#pragma once
// The field extractor: the component that finds dates, titles, e-mail addresses, postal
// addresses, person names, web addresses and phone numbers in one document, pass by pass.
//
// Here so far: the component with its settings and their defaults, which the capture engine and
// the contact parsers configure. The outputs and the passes are not built yet: Parse finds
// nothing.

#include <cstdint>

#include "platform/classes.h"

enum TixoParserDocumentType { ixodtUnknown, ixodtResume, ixodtJobPosting };
enum TixoParserAction { ixopaNone, ixopaCancel, ixopaReset, ixopaParse };
enum TixoParserOutputType { ixootEx, ixootEx2 };

// Settings of the names pass.
class TixoParserNameSettings : public TPersistent {
public:
  int RecognitionThreshold = 80;
  int ThresholdAreaIgnoreFrequencyFirst = 10000;
  int ThresholdAreaIgnoreFrequencyLast = 25000;
  int ThresholdWordSmallFrequency = 50;
  bool IgnoreWordWord1000 = true;
  bool IgnoreWord100 = true;
  bool IgnoreAllUpper = false;
  bool IgnoreAllLower = false;
  bool IgnoreIncomplete = false;
  bool AllowDuplicates = false;

  // A second name of IgnoreWordWord1000: one setting.
  bool IgnoreInitialWord1000() const { return IgnoreWordWord1000; }
  void SetIgnoreInitialWord1000(bool Value) { IgnoreWordWord1000 = Value; }
};

// Which passes run.
class TixoParserParserSettings : public TPersistent {
public:
  bool ParseNames = true;
  bool ParseLocations = false;
  bool ParseCV = false;
  bool ParseAddress = true;
  bool ParseTitles = true;
  bool ParseNameTitles = true;
  bool ParseNamePhones = true;
  bool ParseNameEmails = true;
  bool ParseEmails = true;
  bool ParseUrls = true;
  bool ParsePhones = true;
  bool ParseReloTravel = true;
  bool ParseCitizenship = true;
  bool ParseDates = false;
};

// The Australian and United Kingdom searches of the phone pass.
class TixoParserPhoneSettings : public TPersistent {
public:
  bool LocationAU = false;
  bool LocationUK = false;
};

class TixoParser : public TObject {
public:
  TixoParser();
  ~TixoParser() override;
  TixoParser(const TixoParser&) = delete;
  TixoParser& operator=(const TixoParser&) = delete;

  TixoParserNameSettings& NameSettings() { return FNameSettings; }
  TixoParserParserSettings& ParserSettings() { return FParserSettings; }
  TixoParserPhoneSettings& PhoneSettings() { return FPhoneSettings; }
  const TixoParserNameSettings& NameSettings() const { return FNameSettings; }
  const TixoParserParserSettings& ParserSettings() const { return FParserSettings; }
  const TixoParserPhoneSettings& PhoneSettings() const { return FPhoneSettings; }

  TixoParserDocumentType DocumentType = ixodtUnknown;
  bool DocumentHasTags = true;
  bool QuickEmailsParsing = true;
  TixoParserOutputType OutputType = ixootEx;
  bool ContactsEnabled = false;
  bool CallProcessMessages = false;
  bool DisableCityChecking = false;
  bool AllowDuplicates = false;
  int MaxNames = 0;

  TixoParserAction Action() const { return FAction; }
  // Runs the action: ixopaReset resets, ixopaParse parses (a write of ixopaReset during that
  // parse cancels first); the value is ixopaNone again afterwards.
  void SetAction(TixoParserAction Value);

  virtual void Parse();
  // Empties the outputs; settings and the document stay.
  virtual void Reset();

private:
  TixoParserNameSettings FNameSettings;
  TixoParserParserSettings FParserSettings;
  TixoParserPhoneSettings FPhoneSettings;
  TixoParserAction FAction = ixopaNone;
};
