#include "capture/parser/html/LVEHTMLConverter.h"

std::string ConvertHTMLForCapture(std::string_view Html, std::string_view) { return std::string(Html); }
