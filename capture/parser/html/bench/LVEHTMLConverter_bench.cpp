// Converts a page of 1 MB, made of search results like those a user captures from a listing
// (headings with links, addresses over two lines, label links between separators, a script),
// to text; and builds the element tree of the same page, as the map-card pass does.
#include <benchmark/benchmark.h>

#include <string>

#include "capture/parser/html/LVEHTMLConverter.h"
#include "capture/parser/html/zanHTMLStructure.h"
#include "components/base/process/kvrStartup.h"

namespace {

const std::string& Page() {
  static const std::string page = [] {
    std::string p = "<html><head><title>Dentists near San Leandro</title></head><body><div id=results>\n";
    for (int i = 0; p.size() < (1u << 20); ++i) {
      const std::string n = std::to_string(i);
      p += "<div class=\"result\" data-rank=\"" + n + "\">\n"
           "<h3 class=\"title\"><a href=\"https://www.citylist.example/biz/" + n + "\">Harbor Dental Care " + n +
           "</a></h3>\n<div class=\"meta\"><span class=\"category\">Dentists</span> &middot; "
           "<span class=\"rating\">4.8 (126 reviews)</span></div>\n"
           "<div class=\"address\">412 Marina Blvd, Suite&nbsp;200<br>San Leandro, CA 94577</div>\n"
           "<div class=\"phone\">(510) 555-0143</div>\n<!-- tracking " + n + " -->\n"
           "<div class=\"links\"><a href=\"http://www.harbordental.example/\">Website</a> | "
           "<a href=\"https://www.facebook.com/harbordentalcare\">Facebook</a> | "
           "<a href=\"/directions?biz=" + n + "&amp;from=search\">Directions</a></div>\n"
           "<script>track(" + n + ", \"<div>\");</script></div>\n";
    }
    return p + "</div></body></html>\n";
  }();
  return page;
}

void BM_ConvertHTMLForCapture(benchmark::State& state) {
  InitFoundation();
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(ConvertHTMLForCapture(page, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_BuildHTMLStructure(benchmark::State& state) {
  InitFoundation();
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(BuildHTMLStructureFromString(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

}  // namespace

BENCHMARK(BM_ConvertHTMLForCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildHTMLStructure)->Unit(benchmark::kMillisecond);
