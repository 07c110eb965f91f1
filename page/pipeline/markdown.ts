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
  let first = true;
  for (const rawLine of markdown.split("\n")) {
    const line = trimText(rawLine);
    if (line === "") continue;
    if (!first) out.add("\n");
    first = false;
    if (line.startsWith("## ")) {
      out.add("<h2>");
      out.add(escapeHtml(line.slice(3)));
      out.add("</h2>");
    } else if (line.startsWith("### ")) {
      out.add("<h3>");
      out.add(escapeHtml(line.slice(4)));
      out.add("</h3>");
    } else {
      out.add("<p>");
      // Most lines hold neither markup characters nor asterisks: one scan settles them.
      out.add(PLAIN_LINE.test(line) ? line : renderInline(escapeHtml(line)));
      out.add("</p>");
    }
  }
}
