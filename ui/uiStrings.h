#pragma once
// Text crossing into and out of Qt widgets. Inside the program text is single-byte
// Windows-1252; Qt holds Unicode. Characters Windows-1252 cannot hold come back as "?".

#include <QString>

#include <string>
#include <string_view>

QString ToQString(std::string_view text);
std::string FromQString(const QString& text);
