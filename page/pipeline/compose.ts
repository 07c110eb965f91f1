// Composes the standalone document page: inline stylesheet, header, rendered blocks, no script.

import { DOCUMENT_CSS } from "./document-css.ts";
import { escapeHtml } from "./escape.ts";
import { isFilled, readMember } from "./json.ts";
import type { Manifest } from "./manifest.ts";
import { HtmlBuffer } from "./html-buffer.ts";
import { writeBlocks } from "./render.ts";

export const SUBTITLE_NOT_TEXT_MESSAGE = "subtitle metin olmalı.";

export function buildDocumentPage(manifest: Manifest): string {
  const blocks = new HtmlBuffer();
  writeBlocks(manifest, blocks);
  const subtitle = subtitleLine(manifest);
  const title = escapeHtml(manifest.title);
  const head = [
    "<!doctype html>",
    `<html lang="${escapeHtml(manifest.lang)}">`,
    "<head>",
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<meta name="vmd" content="1.0">',
    `<title>${title}</title>`,
    `<style>${DOCUMENT_CSS}</style>`,
    "</head>",
    "<body>",
    '<div class="vmd-wrap">',
    "<header>",
    `<p class="vmd-eyebrow">Vomad Document · ${escapeHtml(manifest.mode)}</p>`,
    `<h1 class="vmd-title">${title}</h1>`,
    subtitle,
    "</header>",
    "",
  ].join("\n");
  return head + blocks.text() + "\n</div>\n</body>\n</html>";
}

function subtitleLine(manifest: Manifest): string {
  const subtitle = readMember(manifest, "subtitle");
  if (!isFilled(subtitle)) return "";
  if (typeof subtitle !== "string") throw new TypeError(SUBTITLE_NOT_TEXT_MESSAGE);
  return `<p class="vmd-sub">${escapeHtml(subtitle)}</p>`;
}
