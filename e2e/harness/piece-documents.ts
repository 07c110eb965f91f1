// Documents whose page reaches the frame in pieces that end on every kind of
// boundary: between top-level blocks, inside nested sections, inside a table,
// and inside one block far larger than any piece.

import { buildOpenResult } from "../../page/pipeline/index.ts";
import { pieceEnds } from "../../page/shell/pieces.ts";
import { documentText } from "./heavy-documents.ts";

const rows = (count: number): string[][] =>
  Array.from({ length: count }, (_, row) => [`Bölge ${row}`, `₺${row},5 & <net>`, `%${row % 40}`]);

/** `scale` 1 is about 40 KB of page; the page grows with it. */
export function boundariesDocument(scale: number): string {
  const table = { type: "table", title: "Satışlar", columns: ["Bölge", "Ciro", "Artış"], rows: rows(100 * scale) };
  const section = (depth: number): object => ({
    type: "section",
    title: `Bölüm ${depth}`,
    blocks: [
      { type: "quote", text: "a > b & c < d ".repeat(20 * scale), cite: "Denetim" },
      { type: "markdown", md: "- madde **kalın**\n- madde *eğik*\n\n".repeat(10 * scale) },
      ...(depth < 3 ? [section(depth + 1), table] : []),
    ],
  });
  return documentText({
    title: "Parça sınırları <taslak>",
    blocks: [
      { type: "markdown", md: "Giriş paragrafı, **kalın** ve *eğik* yazıyla." },
      { type: "kpis", items: [{ value: "₺4,2 mn", label: "Ciro", delta: "+%12" }] },
      { type: "callout", tone: "warn", text: "Taslak & gizli" },
      table,
      section(1),
      // Bold now and then: a paragraph holds at most a few thousand inline elements.
      { type: "markdown", md: ("tek büyük paragraf ve düz metin ".repeat(4) + "**kalın** ").repeat(40 * scale) },
      { type: "quote", text: "Son söz." },
    ],
  });
}

/** The page of the smallest boundaries document, and that page cut before every tag. */
export function piecesBeforeEveryTag(): { page: string; pieces: string[] } {
  const page = buildOpenResult(boundariesDocument(1), "").html ?? "";
  const ends = pieceEnds(page, { first: 1, growth: 1, largest: 1 });
  return { page, pieces: ends.map((end, index) => page.slice(ends[index - 1] ?? 0, end)) };
}
