// Renders blocks into the body markup of a document page, one function per block type.

import { escapeHtml } from "./escape.ts";
import { isFilled, readMember, type JsonMember, type JsonValue } from "./json.ts";
import type { Manifest } from "./manifest.ts";
import { HtmlBuffer } from "./html-buffer.ts";
import { writeMarkdown } from "./markdown.ts";
import { toText } from "./to-text.ts";

/** Sections deeper than this end the open with an error instead of exhausting the stack. */
export const MAX_SECTION_DEPTH = 500;

export const RENDER_MESSAGES = {
  nullBlock: "Blok null olamaz.",
  nullKpiItem: "kpis bloğunda items öğesi null olamaz.",
  columnNotText: "table bloğunda sütun başlığı metin olmalı.",
  rowNotList: "table bloğunda satır dizi olmalı.",
  nullNestedBlock: "section bloğunda iç blok null olamaz.",
  sectionsTooDeep: "Bölümler çok derin iç içe.",
} as const;

export function renderBlocks(manifest: Manifest): string {
  const out = new HtmlBuffer();
  writeList(manifest.blocks, 0, RENDER_MESSAGES.nullBlock, out);
  return out.text();
}

export function renderBlock(block: JsonValue): string {
  const out = new HtmlBuffer();
  writeBlock(block, 0, out);
  return out.text();
}

/** The manifest's block at `index`, as `renderBlocks` writes it, without the line feed between blocks. */
export function writeTopLevelBlock(blocks: readonly JsonValue[], index: number, out: HtmlBuffer): void {
  writeBlock(blocks[index] as JsonValue, 0, out);
}

type BlockWriter = (block: JsonValue, depth: number, out: HtmlBuffer) => void;

/** The block types and their writers: a type named here cannot lack its writer. */
const BLOCK_WRITERS = {
  markdown: (block, _depth, out) => writeMarkdown(textOr(readMember(block, "md"), ""), out),
  callout: (block, _depth, out) => writeCallout(block, out),
  kpis: (block, _depth, out) => writeKpis(block, out),
  table: (block, _depth, out) => writeTable(block, out),
  quote: (block, _depth, out) => writeQuote(block, out),
  section: (block, depth, out) => writeSection(block, depth + 1, out),
} as const satisfies Record<string, BlockWriter>;

/** Own members only: a type such as "constructor" or "__proto__" is unknown. */
function isBlockType(type: JsonMember): type is keyof typeof BLOCK_WRITERS {
  return typeof type === "string" && Object.hasOwn(BLOCK_WRITERS, type);
}

/** `depth` counts the sections that enclose the block. */
function writeBlock(block: JsonValue, depth: number, out: HtmlBuffer): void {
  if (block === null) throw new TypeError(RENDER_MESSAGES.nullBlock);
  const type = readMember(block, "type");
  if (isBlockType(type)) return BLOCK_WRITERS[type](block, depth, out);
  out.add('<p class="vmd-unknown">[');
  out.add(escapeHtml(toText(type)));
  out.add("]</p>");
}

/** The default for an absent or null member, else the member as text. */
function textOr(value: JsonMember, fallback: string): string {
  return value === undefined || value === null ? fallback : toText(value);
}

/** An optional member, as escaped text between two tags, when it is filled. */
function writeIfFilled(value: JsonMember, openTag: string, closeTag: string, out: HtmlBuffer): void {
  if (!isFilled(value)) return;
  out.add(openTag);
  out.add(escapeHtml(toText(value)));
  out.add(closeTag);
}

function writeCallout(block: JsonValue, out: HtmlBuffer): void {
  const tone = escapeHtml(textOr(readMember(block, "tone"), "info"));
  const text = escapeHtml(textOr(readMember(block, "text"), ""));
  out.add('<div class="vmd-callout vmd-callout--');
  out.add(tone);
  out.add('">');
  out.add(text);
  out.add("</div>");
}

function writeKpis(block: JsonValue, out: HtmlBuffer): void {
  const items = readMember(block, "items");
  out.add('<div class="vmd-kpis">');
  if (Array.isArray(items)) {
    for (const item of items) {
      if (item === null) throw new TypeError(RENDER_MESSAGES.nullKpiItem);
      const value = escapeHtml(textOr(readMember(item, "value"), ""));
      const label = escapeHtml(textOr(readMember(item, "label"), ""));
      const delta = readMember(item, "delta");
      out.add('<div class="vmd-kpi"><strong>');
      out.add(value);
      out.add("</strong><span>");
      out.add(label);
      writeIfFilled(delta, '<span class="vmd-kpi-delta">', "</span>", out);
      out.add("</span></div>");
    }
  }
  out.add("</div>");
}

function writeTable(block: JsonValue, out: HtmlBuffer): void {
  writeIfFilled(readMember(block, "title"), "<h2>", "</h2>", out);
  out.add('<table class="vmd-table"><thead><tr>');
  const columns = readMember(block, "columns");
  if (Array.isArray(columns)) {
    for (const column of columns) {
      if (typeof column !== "string") throw new TypeError(RENDER_MESSAGES.columnNotText);
      out.add("<th>" + escapeHtml(column) + "</th>");
    }
  }
  out.add("</tr></thead><tbody>");
  const rows = readMember(block, "rows");
  if (Array.isArray(rows)) {
    for (const row of rows) {
      if (!Array.isArray(row)) throw new TypeError(RENDER_MESSAGES.rowNotList);
      out.add("<tr>");
      for (const cell of row) out.add("<td>" + escapeHtml(toText(cell)) + "</td>");
      out.add("</tr>");
    }
  }
  out.add("</tbody></table>");
}

function writeQuote(block: JsonValue, out: HtmlBuffer): void {
  const text = escapeHtml(textOr(readMember(block, "text"), ""));
  const cite = readMember(block, "cite");
  out.add('<blockquote class="vmd-quote">');
  out.add(text);
  writeIfFilled(cite, "<cite>", "</cite>", out);
  out.add("</blockquote>");
}

/** `depth` counts this section and those that enclose it. */
function writeSection(block: JsonValue, depth: number, out: HtmlBuffer): void {
  if (depth > MAX_SECTION_DEPTH) throw new Error(RENDER_MESSAGES.sectionsTooDeep);
  out.add('<section class="vmd-section">');
  writeIfFilled(readMember(block, "title"), "<h2>", "</h2>", out);
  const blocks = readMember(block, "blocks");
  if (Array.isArray(blocks)) writeList(blocks, depth, RENDER_MESSAGES.nullNestedBlock, out);
  out.add("</section>");
}

/** Blocks joined by line feeds. */
function writeList(blocks: JsonValue[], depth: number, nullMessage: string, out: HtmlBuffer): void {
  for (let index = 0; index < blocks.length; index++) {
    const block = blocks[index] as JsonValue;
    if (block === null) throw new TypeError(nullMessage);
    if (index > 0) out.add("\n");
    writeBlock(block, depth, out);
  }
}
