// The markdown subset: one heading or paragraph per non-empty line.

import { escapeHtml } from "./escape.ts";
import { HtmlBuffer } from "./html-buffer.ts";
import { hasLineBreak, renderInline } from "./inline.ts";
import { trimText } from "./trim.ts";

export function renderMarkdown(markdown: string): string {
  const out = new HtmlBuffer();
  writeMarkdown(markdown, out);
  return out.text();
}

/**
 * `renderMarkdown` into a page under construction. The text is escaped as a
 * whole, once: escaping keeps every line break, blank, number sign and
 * asterisk where it was, so lines, trimming and headings come out the same
 * as when each line is escaped on its own.
 */
export function writeMarkdown(markdown: string, out: HtmlBuffer): void {
  const escaped = escapeHtml(markdown);
  // One scan of the whole text spares one per line in the common case.
  const mayHaveBreaks = hasLineBreak(escaped);
  let separator = "";
  for (const rawLine of escaped.split("\n")) {
    const line = trimText(rawLine);
    if (line === "") continue;
    out.add(separator + renderLine(line, mayHaveBreaks));
    separator = "\n";
  }
}

function renderLine(escapedLine: string, mayHaveBreaks: boolean): string {
  if (escapedLine.startsWith("## ")) return "<h2>" + escapedLine.slice(3) + "</h2>";
  if (escapedLine.startsWith("### ")) return "<h3>" + escapedLine.slice(4) + "</h3>";
  return "<p>" + renderInline(escapedLine, mayHaveBreaks) + "</p>";
}
