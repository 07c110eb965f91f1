// Benchmark: buildOpenResult against JSON.parse of the same manifest text, in one run.
// Run with: node --import tsx bench/pipeline.ts

import { buildOpenResult } from "../page/pipeline/index.ts";
import { generateDocument } from "./pipeline-documents.ts";

const MB = 1024 * 1024;
const SIZES = [
  { label: "1 MB", bytes: 1 * MB, runs: 15 },
  { label: "10 MB", bytes: 10 * MB, runs: 9 },
  { label: "50 MB", bytes: 50 * MB, runs: 5 },
];

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

/** Milliseconds that one call of `run` takes. */
function time(run: () => unknown): number {
  const started = performance.now();
  run();
  return performance.now() - started;
}

let sink = 0;

for (const { label, bytes, runs } of SIZES) {
  const { manifestText, documentText } = generateDocument(bytes);
  const parse = (): void => {
    sink += (JSON.parse(manifestText) as { blocks: unknown[] }).blocks.length;
  };
  let page = "";
  const open = (): void => {
    const result = buildOpenResult(documentText, "rapor.vmd");
    if (result.status !== "ready") throw new Error(`the generated document did not open: ${result.message}`);
    page = result.html;
  };
  // The page comes back as a chain of flat chunks; the frame's first read makes it one text.
  const firstRead = (): void => {
    sink += page.charCodeAt(page.length >> 1);
  };
  for (let i = 0; i < 2; i++) {
    parse();
    open();
    firstRead();
  }
  const parseTimes: number[] = [];
  const openTimes: number[] = [];
  const readTimes: number[] = [];
  // Interleaved, so both see the same state of the collector and the machine.
  for (let i = 0; i < runs; i++) {
    parseTimes.push(time(parse));
    openTimes.push(time(open));
    readTimes.push(time(firstRead));
  }
  const parseMs = median(parseTimes);
  const openMs = median(openTimes);
  const readMs = median(readTimes);
  console.log(
    `${label.padStart(6)}  manifest ${(manifestText.length / MB).toFixed(1)} M chars  ` +
      `JSON.parse ${parseMs.toFixed(1).padStart(7)} ms  buildOpenResult ${openMs.toFixed(1).padStart(7)} ms  ` +
      `ratio ${(openMs / parseMs).toFixed(2)}x  ` +
      `(+ first read of the page ${readMs.toFixed(1)} ms, ratio ${((openMs + readMs) / parseMs).toFixed(2)}x)`,
  );
}

if (sink < 0) console.log(sink);
