#include "exporter/targets/files/Tova_ExportStateXML.h"
