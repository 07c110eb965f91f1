// Renders blocks into the body markup of a document page, one function per block type.

import { escapeHtml } from "./escape.ts";
import { isFilled, readMember, type JsonMember, type JsonValue } from "./json.ts";
import type { Manifest } from "./manifest.ts";
import { renderMarkdown } from "./markdown.ts";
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
  return manifest.blocks.map((block) => renderBlockAt(block, 0)).join("\n");
}

export function renderBlock(block: JsonValue): string {
  return renderBlockAt(block, 0);
}

/** `depth` counts the sections that enclose the block. */
function renderBlockAt(block: JsonValue, depth: number): string {
  if (block === null) throw new TypeError(RENDER_MESSAGES.nullBlock);
  const type = readMember(block, "type");
  switch (type) {
    case "markdown":
      return renderMarkdown(textOr(readMember(block, "md"), ""));
    case "callout":
      return renderCallout(block);
    case "kpis":
      return renderKpis(block);
    case "table":
      return renderTable(block);
    case "quote":
      return renderQuote(block);
    case "section":
      return renderSection(block, depth + 1);
    default:
      return `<p class="vmd-unknown">[${escapeHtml(toText(type))}]</p>`;
  }
}

/** The default for an absent or null member, else the member as text. */
function textOr(value: JsonMember, fallback: string): string {
  return value === undefined || value === null ? fallback : toText(value);
}

function renderCallout(block: JsonValue): string {
  const tone = escapeHtml(textOr(readMember(block, "tone"), "info"));
  const text = escapeHtml(textOr(readMember(block, "text"), ""));
  return `<div class="vmd-callout vmd-callout--${tone}">${text}</div>`;
}

function renderKpis(block: JsonValue): string {
  const items = readMember(block, "items");
  let html = '<div class="vmd-kpis">';
  if (Array.isArray(items)) {
    for (const item of items) {
      if (item === null) throw new TypeError(RENDER_MESSAGES.nullKpiItem);
      const value = escapeHtml(textOr(readMember(item, "value"), ""));
      const label = escapeHtml(textOr(readMember(item, "label"), ""));
      const delta = readMember(item, "delta");
      const deltaSpan = isFilled(delta) ? `<span class="vmd-kpi-delta">${escapeHtml(toText(delta))}</span>` : "";
      html += `<div class="vmd-kpi"><strong>${value}</strong><span>${label}${deltaSpan}</span></div>`;
    }
  }
  return html + "</div>";
}

function renderTable(block: JsonValue): string {
  const title = readMember(block, "title");
  let html = isFilled(title) ? `<h2>${escapeHtml(toText(title))}</h2>` : "";
  html += '<table class="vmd-table"><thead><tr>';
  const columns = readMember(block, "columns");
  if (Array.isArray(columns)) {
    for (const column of columns) {
      if (typeof column !== "string") throw new TypeError(RENDER_MESSAGES.columnNotText);
      html += `<th>${escapeHtml(column)}</th>`;
    }
  }
  html += "</tr></thead><tbody>";
  const rows = readMember(block, "rows");
  if (Array.isArray(rows)) {
    for (const row of rows) {
      if (!Array.isArray(row)) throw new TypeError(RENDER_MESSAGES.rowNotList);
      html += "<tr>";
      for (const cell of row) html += `<td>${escapeHtml(toText(cell))}</td>`;
      html += "</tr>";
    }
  }
  return html + "</tbody></table>";
}

function renderQuote(block: JsonValue): string {
  const text = escapeHtml(textOr(readMember(block, "text"), ""));
  const cite = readMember(block, "cite");
  const citeHtml = isFilled(cite) ? `<cite>${escapeHtml(toText(cite))}</cite>` : "";
  return `<blockquote class="vmd-quote">${text}${citeHtml}</blockquote>`;
}

/** `depth` counts this section and those that enclose it. */
function renderSection(block: JsonValue, depth: number): string {
  if (depth > MAX_SECTION_DEPTH) throw new Error(RENDER_MESSAGES.sectionsTooDeep);
  const title = readMember(block, "title");
  let html = '<section class="vmd-section">';
  if (isFilled(title)) html += `<h2>${escapeHtml(toText(title))}</h2>`;
  const blocks = readMember(block, "blocks");
  if (Array.isArray(blocks)) {
    const inner: string[] = [];
    for (const nested of blocks) {
      if (nested === null) throw new TypeError(RENDER_MESSAGES.nullNestedBlock);
      inner.push(renderBlockAt(nested, depth));
    }
    html += inner.join("\n");
  }
  return html + "</section>";
}
