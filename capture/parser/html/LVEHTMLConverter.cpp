#include "capture/parser/html/LVEHTMLConverter.h"

#include <algorithm>

#include "capture/parser/html/LVEHTMLAnchors.h"
#include "capture/parser/html/LVEPPGoogleMaps.h"
#include "capture/parser/html/LVEPPSkype.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/lexicons/zanColumnHeaders.h"

namespace {

const char kCR = '\r';
const char kLF = '\n';

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == kCR || c == kLF; }
// The character at a 1-based position.
inline char At(const std::string& s, int32_t pos) { return s[static_cast<size_t>(pos - 1)]; }

}  // namespace

TConverter::TConverter() {
  ShowText = true;
  ShowStartTags = true;
  ShowEndTags = true;
}

std::string TConverter::Convert() {
  FOutput.Clear();
  FOutput.EnsureCapacity(SourceSize());
  TAnchorList anchors;
  std::unique_ptr<TAnchor> current;
  while (ParseNextPiece()) {
    if (PieceKind() == pkTag) {
      if (IsLineBreakTag()) FOutput.AppendChar(kCR);
      if (TagId() == tagA) {
        // Any a tag ends the open link; a start tag with an address opens the next.
        const int32_t position = FOutput.GetLength() + 1;
        if (current) {
          current->Length = position - current->Start;
          anchors.push_back(std::move(current));
        }
        if (IsStartTag()) {
          const int href = FindAttribute(attrHref);
          if (href >= 0 && !Attribute(href).Value.empty()) {
            current = std::make_unique<TAnchor>();
            current->Href = Attribute(href).Value;
            current->Start = position;
          }
        }
      }
    } else if (PieceKind() == pkText) {
      AppendText(Text());
    }
  }
  if (current) {
    current->Length = FOutput.GetLength() + 1 - current->Start;
    anchors.push_back(std::move(current));
  }
  std::string text = FOutput.GetString();
  FilterAnchors(text, anchors);
  WriteAnchors(text, anchors);
  return text;
}

// Every run of white space inside one piece becomes one space. The no-break space counts as
// white space, also in the two-byte form (194 160) it has when UTF-8 is read byte by byte, and
// so does the left-to-right mark in that form (226 128 142). A 194 or 226 that starts neither
// is the letter it is in Windows-1252 (A or a with circumflex) and stays.
void TConverter::AppendText(std::string_view Characters) {
  // The piece is collapsed into a buffer of its own and appended in one go.
  FPiece.clear();
  AppendCollapsedText(Characters, FPiece);
  FOutput.Append(FPiece);
}

void AppendCollapsedText(std::string_view Characters, std::string& Out) {
  bool pending = false;
  const size_t n = Characters.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(Characters[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 160) {
      pending = true;
    } else if (c == 194 && i + 1 < n && static_cast<unsigned char>(Characters[i + 1]) == 160) {
      pending = true;
    } else if (c == 226 && i + 2 < n && static_cast<unsigned char>(Characters[i + 1]) == 128 &&
               static_cast<unsigned char>(Characters[i + 2]) == 142) {
      pending = true;
      i += 2;
    } else {
      if (pending) Out += ' ';
      Out += static_cast<char>(c);
      pending = false;
    }
  }
  if (pending) Out += ' ';
}

bool TConverter::IsLineBreakTag() const {
  switch (TagKind()) {
    case tkStart:
      return TagId() == tagBr || TagId() == tagCenter || TagId() == tagLi || TagId() == tagP;
    case tkEmptyElement:
      return TagId() == tagBr;
    case tkEnd:
      switch (TagId()) {
        case tagBr: case tagDiv: case tagH1: case tagH2: case tagH3: case tagH4: case tagH5:
        case tagH6: case tagLi: case tagOption: case tagTd: case tagTr:
        // A header cell ends as a data cell does: the labels of a header row stay apart.
        case tagTh:
          return true;
        default:
          return false;
      }
  }
  return false;
}

void TConverter::FilterAnchors(const std::string& Text, TAnchorList& List) {
  if (List.empty()) return;
  // Only links whose whole text is a label.
  std::erase_if(List, [&Text](std::unique_ptr<TAnchor>& a) {
    a->Text = Copy(Text, a->Start, a->Length);
    return !IsAnchorLabel(a->Text);
  });
  for (auto& a : List) a->OnOwnLine = AnchorStartsLine(Text, *a);
  // A link that does not start a line stays only right after one that does. Taken from the
  // last to the first, a removal never changes what the link before it decides.
  std::vector<bool> keep(List.size());
  for (size_t i = 0; i < List.size(); ++i) keep[i] = List[i]->OnOwnLine || (i > 0 && List[i - 1]->OnOwnLine);
  size_t kept = 0;
  for (size_t i = 0; i < List.size(); ++i)
    if (keep[i]) List[kept++] = std::move(List[i]);
  List.resize(kept);
  // ... and only when it closely follows it; the one before is the one kept before it.
  kept = List.empty() ? 0 : 1;
  for (size_t i = 1; i < List.size(); ++i) {
    TAnchor& a = *List[i];
    if (!a.OnOwnLine && AnchorFollows(Text, a, *List[kept - 1])) a.OnOwnLine = a.FollowsPrevious = true;
    if (a.OnOwnLine) List[kept++] = std::move(List[i]);
  }
  List.resize(kept);
}

// The link stands at the start of a line: after a line break, a ':' or a separator, with only
// blanks between. The text's first character is never looked at.
bool TConverter::AnchorStartsLine(const std::string& Text, const TAnchor& Anchor) {
  int32_t p = Anchor.Start - 1;
  if (p == 0) return true;
  while (p >= 1 && IsBlank(At(Text, p))) --p;
  if (p <= 1) return true;
  const char c = At(Text, p);
  return IsLineEnd(c) || c == ':' || IsAnchorSeparator(c);
}

// The link comes right after the previous one: one character of any kind and then only
// blanks between them, ten characters at most.
bool TConverter::AnchorFollows(const std::string& Text, const TAnchor& Anchor, const TAnchor& Previous) {
  const int32_t e = Previous.Start + Previous.Length;
  if (e > Anchor.Start || Anchor.Start - e > 10) return false;
  const int32_t len = static_cast<int32_t>(Text.size());
  int32_t p = e + 1;
  while (p <= Anchor.Start && p <= len && IsBlank(At(Text, p))) ++p;
  return p == Anchor.Start;
}

void TConverter::WriteAnchors(std::string& Text, TAnchorList& List) {
  if (List.empty()) return;
  const int32_t len = static_cast<int32_t>(Text.size());
  TzanStringReplacer replacer(Text);
  for (size_t i = 0; i < List.size(); ++i) {
    TAnchor& a = *List[i];
    const int32_t e = a.Start + a.Length;
    if (e < len) {
      // A separator after the link (blanks between) goes with it, unless the next link
      // starts before it.
      int32_t p = e;
      while (p <= len && IsBlank(At(Text, p))) ++p;
      if (p < len && IsAnchorSeparator(At(Text, p)) &&
          (i + 1 == List.size() || p < List[i + 1]->Start))
        a.Length = p - a.Start + 1;
    }
    replacer.AddReplacement(a.Start, a.Length, FormatAnchorLine(Text, a));
  }
  Text = replacer.GetResult();
}

std::string TConverter::FormatAnchorLine(const std::string& Text, const TAnchor& Anchor) {
  const int32_t len = static_cast<int32_t>(Text.size());
  std::string before;
  if (!Anchor.FollowsPrevious && Anchor.Start > 1) {
    int32_t p = Anchor.Start - 1;
    while (p >= 1 && IsBlank(At(Text, p))) --p;
    if (p > 1 && !IsLineEnd(At(Text, p))) before = "\r\n";
  }
  std::string after;
  const int32_t e = Anchor.Start + Anchor.Length;
  if (e < len) {
    int32_t p = e;
    while (p <= len && IsBlank(At(Text, p))) ++p;
    if (p < len && !IsLineEnd(At(Text, p))) after = "\r\n";
  }
  return before + Anchor.Text + ": " + Anchor.Href + after;
}

// ---- Tables of data ----

TTableConverter::TTableConverter() {
  ShowText = true;
  ShowStartTags = true;
  ShowEndTags = true;
}

bool TTableConverter::Convert(std::string& Lines) {
  // Enough empty cells for any table a person copies; a wider span is someone's markup error.
  constexpr int kMaxSpan = 64;
  // A cell takes nine characters of markup at least, so a table's cells, its padding included,
  // stay well below half its source; more is no table of data but markup that would make one
  // line of tabs after the other.
  const size_t budget = static_cast<size_t>(SourceSize()) / 2;
  size_t cells = 0;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  bool rowOpen = false;
  bool headerRow = true;  // every cell of the open row is a header cell
  bool firstRowHeader = false;
  bool inCell = false;
  int span = 1;
  std::string cell;
  int depth = 0;
  bool seen = false;
  bool inCaption = false;
  // Rows without a table around them stand in one: a spreadsheet's clipboard fragment holds
  // the rows only.
  auto inTable = [&] {
    if (depth == 1) return true;
    if (depth != 0 || seen) return false;
    seen = true;
    depth = 1;
    return true;
  };
  auto endCell = [&] {
    if (!inCell) return;
    inCell = false;
    cells += static_cast<size_t>(span);
    if (cells > budget) return;
    row.push_back(CollapseBlanks(cell));
    for (int k = 1; k < span; ++k) row.emplace_back();
  };
  auto endRow = [&] {
    endCell();
    if (!rowOpen) return;
    if (rows.empty()) firstRowHeader = headerRow && !row.empty();
    rows.push_back(std::move(row));
    row.clear();
    rowOpen = false;
  };
  auto openRow = [&] {
    rowOpen = true;
    headerRow = true;
  };
  while (ParseNextPiece()) {
    if (cells > budget) return false;
    if (PieceKind() == pkText) {
      if (inCell) {
        AppendCollapsedText(Text(), cell);
      } else if (!inCaption) {
        std::string outside;
        AppendCollapsedText(Text(), outside);
        // Words beside the cells: a page, not a table of data.
        if (!Trim(outside).empty()) return false;
      }
      continue;
    }
    if (PieceKind() != pkTag) continue;
    switch (TagId()) {
      case tagTable:
        if (IsStartTag()) {
          // A second table, or one inside a cell, is a page's layout.
          if (seen) return false;
          seen = true;
          depth = 1;
        } else if (IsEndTag() && depth == 1) {
          endRow();
          depth = 0;
        }
        break;
      case tagCaption:
        // The table's title names no one.
        if (depth == 1) inCaption = IsStartTag();
        break;
      case tagTr:
        if (!inTable()) return false;
        if (IsStartTag()) {
          endRow();
          openRow();
        } else if (IsEndTag()) {
          endRow();
        }
        break;
      case tagTd:
      case tagTh:
        if (!inTable()) return false;
        if (IsStartTag()) {
          endCell();
          if (!rowOpen) openRow();
          if (TagId() == tagTd) headerRow = false;
          inCell = true;
          cell.clear();
          span = 1;
          const int colspan = FindAttribute(attrColSpan);
          if (colspan >= 0) span = std::clamp(StrToIntDef(Trim(Attribute(colspan).Value), 1), 1, kMaxSpan);
        } else if (IsEndTag()) {
          endCell();
        }
        break;
      case tagBr: case tagP: case tagDiv: case tagLi:
        if (inCell) cell += ' ';
        break;
      default:
        break;
    }
  }
  endRow();
  if (!seen || rows.size() < 2 || cells > budget) return false;
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  if (width < 2 || width * rows.size() > budget) return false;
  // The first row is the header row: header cells, or labels the table parser knows (half of
  // its filled cells at least, as the table parser decides, and two at least: a record laid out
  // as label and value, "Name" beside the person's name, is no table of people).
  int filled = 0, known = 0;
  for (const std::string& label : rows.front()) {
    if (label.empty()) continue;
    ++filled;
    if (ClassifyColumnHeader(label) > 0) ++known;
  }
  const bool knownLabels = known >= 2 && 2 * known >= filled;
  if (!knownLabels && !firstRowHeader) return false;
  size_t first = knownLabels ? 0 : 1;
  Lines.clear();
  for (size_t i = first; i < rows.size(); ++i) {
    std::vector<std::string>& r = rows[i];
    r.resize(width);
    for (size_t j = 0; j < width; ++j) {
      if (j > 0) Lines += '\t';
      Lines += r[j];
    }
    Lines += "\r\n";
  }
  return true;
}

std::string THTMLToTextConverter::Convert(std::string_view Html) {
  // As ConvertStream over a stream of the text, without copying the text into one first.
  TConverter converter;
  converter.SetSource(Html);
  return converter.Convert();
}

std::string THTMLToTextConverter::ConvertStream(TStream& Stream) {
  TConverter converter;
  converter.SetSourceStream(Stream);
  return converter.Convert();
}

std::string ConvertHTMLForCapture(std::string_view Html, std::string_view SourceURL) {
  THTMLToTextConverter converter;
  std::string rewritten;
  if (IsMapServiceURL(SourceURL) && ExtractMapCard(Html, rewritten)) return converter.Convert(rewritten);
  if (RemoveSkypeMarkup(Html, rewritten)) return converter.Convert(rewritten);
  TTableConverter table;
  table.SetSource(Html);
  std::string lines;
  if (table.Convert(lines)) return lines;
  return converter.Convert(Html);
}
