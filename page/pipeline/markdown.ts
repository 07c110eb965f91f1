// The markdown subset: one heading or paragraph per non-empty line.

import { escapeHtml } from "./escape.ts";
import { HtmlBuffer } from "./html-buffer.ts";
import { renderInline } from "./inline.ts";
import { trimText } from "./trim.ts";

const PLAIN_LINE = /^[^&<>"*]*$/;

export function renderMarkdown(markdown: string): string {
  const out = new HtmlBuffer();
  writeMarkdown(markdown, out);
  return out.text();
}

/** `renderMarkdown` into a page under construction. */
export function writeMarkdown(markdown: string, out: HtmlBuffer): void {
  let separator = "";
  for (const rawLine of markdown.split("\n")) {
    const line = trimText(rawLine);
    if (line === "") continue;
    out.add(separator + renderLine(line));
    separator = "\n";
  }
}

function renderLine(line: string): string {
  if (line.startsWith("## ")) return "<h2>" + escapeHtml(line.slice(3)) + "</h2>";
  if (line.startsWith("### ")) return "<h3>" + escapeHtml(line.slice(4)) + "</h3>";
  // Most lines hold neither markup characters nor asterisks: one scan settles them.
  return "<p>" + (PLAIN_LINE.test(line) ? line : renderInline(escapeHtml(line))) + "</p>";
}
