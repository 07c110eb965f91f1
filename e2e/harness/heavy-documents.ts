// Documents that ask the engine for too much, made on the spot at any size:
// far more inline elements in one paragraph, elements in all, text, table
// columns or headings than a reader's document ever holds.

import { open, truncate, writeFile } from "node:fs/promises";

import { buildOpenResult } from "../../page/pipeline/index.ts";
import { measurePage, PAGE_BUDGET, type PageFigures } from "../../page/shell/page-budget.ts";

interface Manifest {
  readonly title?: string;
  readonly blocks: readonly object[];
}

/** A document file around the manifest, as a writer of .vmd files makes it. */
export function documentText(manifest: Manifest): string {
  const json = JSON.stringify({ schema: "vomad/vmd/1.0", lang: "tr", mode: "sealed", title: "Belge", ...manifest });
  return (
    '<!doctype html>\n<html lang="tr">\n<head>\n<meta charset="utf-8">\n</head>\n<body>\n' +
    `<script id="vmd-content" type="application/json">\n${json.replaceAll("</", "<\\/")}\n</script>\n</body>\n</html>\n`
  );
}

const markdown = (md: string): object => ({ type: "markdown", md });

/** One paragraph of `count` emphasised letters: `*` then `a*` again and again. */
export function emphasisParagraph(count: number): string {
  return documentText({ blocks: [markdown("*" + "a*".repeat(count))] });
}

/** `paragraphs` paragraphs of `each` emphasised letters. */
export function emphasisParagraphs(paragraphs: number, each: number): string {
  return documentText({
    blocks: [
      markdown(
        Array(paragraphs)
          .fill("*" + "a*".repeat(2 * each))
          .join("\n\n"),
      ),
    ],
  });
}

/** `count` key figures, each a box of a value, a label and a change. */
export function keyFigures(count: number): string {
  const items = Array.from({ length: count }, (_, index) => ({ value: index, label: "a", delta: "+1" }));
  return documentText({ blocks: [{ type: "kpis", items }] });
}

/** `count` paragraphs of one word of `length` letters. */
export function longWords(count: number, length: number): string {
  return documentText({ blocks: [markdown(Array(count).fill("a".repeat(length)).join("\n\n"))] });
}

/** `count` headings of `length` letters in words of ten. */
export function longHeadings(count: number, length: number): string {
  const heading = "## " + "aaaaaaaaa ".repeat(Math.ceil(length / 10)).slice(0, length) + "\n";
  return documentText({ blocks: [markdown(heading.repeat(count))] });
}

/** `count` headings of one letter each. */
export function headings(count: number): string {
  return documentText({ blocks: [markdown("## h\n".repeat(count))] });
}

/** A title of `length` letters. */
export function longTitle(length: number): string {
  return documentText({ title: "a".repeat(length), blocks: [] });
}

/** One table of `columns` × `rows` short cells. */
export function wideTable(columns: number, rows: number): string {
  const names = Array.from({ length: columns }, (_, index) => `s${index}`);
  const row = Array.from({ length: columns }, (_, index) => index);
  return documentText({ blocks: [{ type: "table", columns: names, rows: Array.from({ length: rows }, () => row) }] });
}

const WORDS = ["satış", "bölge", "müşteri", "çeyrek", "hedef", "ciro", "kanal", "bayi", "plan", "rapor", "yıl", "ay"];

/** Ordinary markdown blocks (a heading and a few paragraphs each) up to about `bytes` of text. */
export function manyBlocks(bytes: number): string {
  let seed = 1;
  const word = (): string => {
    seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
    return WORDS[seed % WORDS.length] as string;
  };
  const sentence = (words: number): string => Array.from({ length: words }, word).join(" ") + ".";
  const blocks: object[] = [];
  for (let size = 0; size < bytes;) {
    const lines = [`## ${sentence(4)}`];
    for (let i = 0; i < 6; i++) lines.push(`${sentence(20)} **${word()}** ${sentence(10)} *${word()}*`);
    const block = markdown(lines.join("\n"));
    blocks.push(block);
    size += JSON.stringify(block).length;
  }
  return documentText({ blocks });
}

/** A file of `bytes` NUL characters (valid UTF-8), made sparse so it costs no disk. */
export async function nulFile(path: string, bytes: number): Promise<void> {
  await writeFile(path, "");
  await truncate(path, bytes);
}

/** A file of `bytes` control characters (U+0001), each of which a JSON text would escape to six. */
export async function controlCharacterFile(path: string, bytes: number): Promise<void> {
  const chunk = Buffer.alloc(1 << 20, 1);
  const file = await open(path, "w");
  try {
    for (let written = 0; written < bytes; written += chunk.length) {
      await file.write(chunk, 0, Math.min(chunk.length, bytes - written));
    }
  } finally {
    await file.close();
  }
}

/**
 * The largest `count` whose document `make(count)` composes to a page of at
 * most `limit` by `figure`: estimated for documents that grow evenly with
 * their count, then found by halving the distance.
 */
function mostWithin(make: (count: number) => string, figure: (text: string) => number, limit: number): number {
  const within = (count: number) => figure(make(count)) <= limit;
  const [base, step] = [figure(make(0)), figure(make(1000)) - figure(make(0))];
  let low = Math.max(0, Math.floor(((limit - base) * 1000) / step));
  let high = low + 1;
  for (let gap = 1; !within(low); gap *= 2) [high, low] = [low, Math.max(0, low - gap)];
  for (let gap = 1; within(high); gap *= 2) [low, high] = [high, high + gap];
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (within(middle)) low = middle;
    else high = middle;
  }
  return low;
}

const figure = (name: keyof PageFigures) => (text: string) => measurePage(buildOpenResult(text, "").html ?? "")[name];

/** The largest `count` whose document `make(count)` composes to a page within the budget's weight and characters. */
export function mostWithinBudget(make: (count: number) => string): number {
  const byWeight = mostWithin(make, figure("weight"), PAGE_BUDGET.weight);
  if (figure("characters")(make(byWeight)) <= PAGE_BUDGET.characters) return byWeight;
  return mostWithin(make, figure("characters"), PAGE_BUDGET.characters);
}

/** The document of the largest count of `make` within the budget's weight and characters. */
export function documentAtBudget(make: (count: number) => string): string {
  return make(mostWithinBudget(make));
}
