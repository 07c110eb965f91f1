// The markdown subset: one heading or paragraph per non-empty line.

import { escapeHtml } from "./escape.ts";
import { renderInline } from "./inline.ts";
import { trimText } from "./trim.ts";

export function renderMarkdown(markdown: string): string {
  const out: string[] = [];
  for (const rawLine of markdown.split("\n")) {
    const line = trimText(rawLine);
    if (line === "") continue;
    if (line.startsWith("## ")) out.push(`<h2>${escapeHtml(line.slice(3))}</h2>`);
    else if (line.startsWith("### ")) out.push(`<h3>${escapeHtml(line.slice(4))}</h3>`);
    else out.push(`<p>${renderInline(escapeHtml(line))}</p>`);
  }
  return out.join("\n");
}
