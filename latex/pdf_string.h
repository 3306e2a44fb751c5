#pragma once
// Text for a PDF string (a bookmark, a document property) written into the
// LaTeX document: the hyperlink package turns it into the string. Page text
// must never act as TeX there, so every character that TeX reads as markup
// becomes the text command for that character, and nothing else is passed on.
// This is the escape Escape::PdfString of the writer: code that writes the
// text, or needs it as a string, asks the writer or escaped() for it.

#include <string>
#include <string_view>

// Page text as PDF string text in UTF-8. The text is UTF-8, and a byte that
// starts no valid sequence is an ISO 8859-1 byte; codes 128 to 159 stand
// for the Windows-1252 characters there. White space and control characters
// collapse to single spaces, leading and trailing ones are dropped, markup
// characters are escaped.
std::string pdfStringText(std::string_view pageText);
