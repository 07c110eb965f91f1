// Benchmark: documents that ask the engine for too much, opened in the real
// program (the automation build) on a private Xvfb desktop, next to the 10 MB
// document of the pipeline benchmark in the same run. Per document: the time
// from the program's start to its final state (the painted document or the
// error line), the processor time the program's processes used meanwhile
// (what an idle machine would take, near enough), the peak of the process
// tree's memory (each process's proportional share) and the host process's own peak. Each runs under a
// watch that ends the process tree beyond 4 GiB or 60 s. Not a test.
//
//   node --import tsx bench/heavy-documents.ts            # every document
//   node --import tsx bench/heavy-documents.ts nul ctrl   # those whose names start so
//   BENCH_SMOKE=1 node --import tsx bench/heavy-documents.ts   # the baseline and the smallest heavy document

import { rm, writeFile } from "node:fs/promises";
import { join } from "node:path";

import { startDesktop } from "../e2e/harness/desktop.ts";
import * as heavy from "../e2e/harness/heavy-documents.ts";
import { OMBRIX_BIN } from "../e2e/harness/program.ts";
import { watchedOpen, type WatchedOpen } from "../e2e/harness/watched-open.ts";
import { generateDocument } from "./pipeline-documents.ts";

const MiB = 2 ** 20;
const GiB = 2 ** 30;
const BOUNDS = { bytes: 4 * GiB, ms: 60_000 };

const text = (make: () => string) => (path: string) => writeFile(path, make());

/** The document of the largest count of `make` within the budget's weight and characters. */
function atBudget(name: string, make: (count: number) => string): [string, (path: string) => Promise<void>] {
  return [`budget: ${name}`, text(() => heavy.documentAtBudget(make))];
}

const DOCUMENTS: [string, (path: string) => Promise<void>][] = [
  ["baseline: the pipeline benchmark's 10 MB document", text(() => generateDocument(10 * MiB).documentText)],
  ["emphasis: 500,000 in one paragraph (2 MB)", text(() => heavy.emphasisParagraph(1_000_000))],
  ["blocks: ordinary markdown, 200 MB", text(() => heavy.manyBlocks(200e6))],
  ["title: 50,000,000 characters", text(() => heavy.longTitle(50_000_000))],
  ["headings: 1,000,000", text(() => heavy.headings(1_000_000))],
  // The most of each kind of element that the budget lets through.
  atBudget("headings", heavy.headings),
  atBudget("headings of 47 characters", (count) => heavy.longHeadings(count, 47)),
  atBudget("cells, 1,000 columns", (rows) => heavy.wideTable(1_000, rows)),
  atBudget("cells, 100 columns", (rows) => heavy.wideTable(100, rows)),
  atBudget("cells, 20 columns", (rows) => heavy.wideTable(20, rows)),
  atBudget("cells, 5 columns", (rows) => heavy.wideTable(5, rows)),
  atBudget("cells, one column", (rows) => heavy.wideTable(1, rows)),
  atBudget("emphases, 2,000 a paragraph", (count) => heavy.emphasisParagraphs(count, 2_000)),
  atBudget("key figures", heavy.keyFigures),
  ["budget: 31 words of 1,000,000 letters", text(() => heavy.longWords(31, 1_000_000))],
  ["report: the pipeline benchmark's generator at 25 MB", text(() => generateDocument(25 * MiB).documentText)],
  ["table: 10,000 columns x 20 rows", text(() => heavy.wideTable(10_000, 20))],
  ["nul: 1 GiB - 1 byte of NUL", (path) => heavy.nulFile(path, GiB - 1)],
  ["ctrl: 200 MB of U+0001", (path) => heavy.controlCharacterFile(path, 200e6)],
  ["ctrl: 64 MiB of U+0001, the most that is read", (path) => heavy.controlCharacterFile(path, 64 * MiB)],
];

const chosen = process.env["BENCH_SMOKE"] === "1" ? ["emphasis"] : process.argv.slice(2);
const wanted = DOCUMENTS.filter(
  ([name], index) => index === 0 || chosen.length === 0 || chosen.some((prefix) => name.startsWith(prefix)),
);

const mib = (bytes: number): string => (bytes / MiB).toFixed(0);

const byProcess = (bytes: ReadonlyMap<string, number>): string =>
  [...bytes].map(([name, resident]) => `${name} ${mib(resident)} MiB`).join(", ");

function line(name: string, open: WatchedOpen, baseline: WatchedOpen | undefined): string {
  const shown = open.outcome === undefined ? `ended by the watch: ${open.killedFor}` : open.outcome.slice(0, 70);
  const ratio = (value: number, base: number | undefined) => (base ? `${(value / base).toFixed(2)}x` : "");
  return [
    name,
    `  ${shown}`,
    `  ${(open.ms / 1000).toFixed(1)} s to the final state ${ratio(open.ms, baseline?.ms)}, ` +
      `processor ${open.processorSeconds.toFixed(1)} s ${ratio(open.processorSeconds, baseline?.processorSeconds)}, ` +
      `tree peak ${mib(open.peakBytes)} MiB ${ratio(open.peakBytes, baseline?.peakBytes)}, host peak ${mib(open.hostPeakBytes)} MiB`,
    `  at the tree's peak: ${byProcess(open.atPeak)}; each one's own peak: ${byProcess(open.peaksByName)}`,
  ].join("\n");
}

console.log(`program: ${OMBRIX_BIN}`);
const desktop = await startDesktop();
try {
  let baseline: WatchedOpen | undefined;
  for (const [name, write] of wanted) {
    const path = join(desktop.dir, "belge.vmd");
    await write(path);
    const open = await watchedOpen(desktop, path, BOUNDS);
    await rm(path);
    console.log(line(name, open, baseline));
    baseline ??= open;
  }
} finally {
  await desktop.stop();
}
