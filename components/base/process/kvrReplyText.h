#pragma once
// What the targets say about a reply that is not the answer of the service they talk to (the
// error page of a proxy, a sign-in portal, a maintenance notice that came with status 200),
// and the plain text of the HTML the services hand back.
//
// Single-byte Windows-1252 text, as everywhere; a reply written in UTF-8 is converted before
// its text is shown. Nothing here raises.

#include <string>
#include <string_view>

// "HTTP status 500 (Internal Server Error)": the status and the reason phrase of its status
// line ("HTTP/1.1 500 Internal Server Error"); without a phrase, "HTTP status 500".
std::string HttpStatusText(long Status, std::string_view StatusLine);

// The first line of the reply's text: tags, comments, declarations and script or style content
// left out, character and entity references resolved, control characters and runs of blanks
// made one blank; a block tag (a paragraph, a heading, the end of the title ...) ends a line
// as a line break does. At most 120 characters, "..." after a cut; empty when the reply holds
// no text.
std::string ReplyExcerpt(std::string_view Body);

// "Unexpected response from the server (HTTP status 200 (OK)): " + the excerpt of the body.
// When the body holds no text, Detail (what is wrong with it, say) stands in for the excerpt;
// without either, the message ends after the status.
std::string UnexpectedReplyMessage(long Status, std::string_view StatusLine, std::string_view Body,
                                   std::string_view Detail = {});

// The text of an HTML or XML fragment: tags left out, character and entity references
// resolved as in text ("R&amp;D &lt;Engine&gt;" is "R&D <Engine>").
std::string DecodeHtmlText(std::string_view Html);
// The same for the value of an attribute (an address, a form field): references resolved as
// in an attribute, so "?a=1&copy=2" keeps "&copy=2".
std::string DecodeHtmlAttribute(std::string_view Value);
