import assert from "node:assert/strict";
import { it } from "node:test";
import { buildDocumentPage, type Manifest } from "../pipeline/index.ts";
import { pieceEnds, pieceEndsAfter, PIECE_SIZES, piecesOf } from "./pieces.ts";

const cells = (rows: number) => Array.from({ length: rows }, (_, row) => [`satır ${row}`, "₺4,2 & <taslak>"]);
const PAGE = buildDocumentPage({
  schema: "vomad/vmd/1.0",
  lang: "tr",
  mode: "sealed",
  title: "Bölge raporu",
  blocks: [
    { type: "markdown", md: "İlk paragraf." },
    { type: "table", title: "Satışlar", columns: ["Bölge", "Ciro"], rows: cells(3000) },
    { type: "section", title: "Ek", blocks: [{ type: "quote", text: "a > b ".repeat(20_000) }] },
    { type: "markdown", md: "**kalın** ".repeat(40_000) },
  ],
} as Manifest);

function pieces(page: string, ends: number[]): string[] {
  return ends.map((end, index) => page.slice(index === 0 ? 0 : ends[index - 1], end));
}

it("cuts the page only before a tag, into pieces that make it up whole", () => {
  for (const sizes of [PIECE_SIZES, { first: 1000, growth: 3, largest: 50_000 }, { first: 1, growth: 1, largest: 1 }]) {
    const ends = pieceEnds(PAGE, sizes);
    assert.equal(pieces(PAGE, ends).join(""), PAGE);
    assert.equal(ends.at(-1), PAGE.length);
    for (const end of ends.slice(0, -1)) assert.equal(PAGE[end], "<");
  }
});

it("puts a tag boundary everywhere when the pieces are smallest", () => {
  const tags = [...PAGE.matchAll(/</g)].map((match) => match.index).filter((index) => index > 0);
  assert.deepEqual(pieceEnds(PAGE, { first: 1, growth: 1, largest: 1 }), [...tags, PAGE.length]);
});

it("starts with the header and the first blocks, then grows the pieces up to the largest", () => {
  const all = pieces(PAGE, pieceEnds(PAGE));
  assert.match(all[0] ?? "", /<h1 class="vmd-title">Bölge raporu<\/h1>[^]*<p>İlk paragraf.<\/p>/);
  assert.ok(all.length >= 5);
  // Each piece ends at the first tag once it has its size.
  all.slice(0, -1).forEach((piece, index) => {
    const wanted = Math.min(PIECE_SIZES.first * PIECE_SIZES.growth ** index, PIECE_SIZES.largest);
    assert.ok(piece.length >= wanted && !piece.includes("<", wanted), `piece ${index}: ${piece.length} for ${wanted}`);
  });
});

it("gives a page without a further tag in one piece, and an empty one in none", () => {
  assert.deepEqual(pieceEnds("<p>" + "x".repeat(100_000), { first: 10, growth: 2, largest: 100 }), [100_003]);
  assert.deepEqual(pieceEnds(""), []);
});

it("makes the same pieces from the page's parts as from the page whole, letting each part go", () => {
  const cuts = [0, 17, 4096, 4097, 70_000, 70_001, 300_000, PAGE.length];
  const parts = cuts.slice(1).map((end, index) => PAGE.slice(cuts[index], end));
  for (const [sizes, before] of [
    [PIECE_SIZES, 0],
    [PIECE_SIZES, 3],
    [{ first: 1000, growth: 3, largest: 50_000 }, 1],
    [{ first: 1, growth: 1, largest: 1 }, 0],
  ] as const) {
    const given = [...parts];
    assert.deepEqual([...piecesOf(given, before, sizes)], pieces(PAGE, pieceEndsAfter(PAGE, before, sizes)));
    assert.ok(given.every((part) => part === ""));
  }
  assert.deepEqual([...piecesOf([], 0)], []);
});
