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

/** Median milliseconds of `run`, after two warm-up calls; alternates with its rival's runs by the caller. */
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
  const open = (): void => {
    const result = buildOpenResult(documentText, "rapor.vmd");
    if (result.status !== "ready") throw new Error(`the generated document did not open: ${result.message}`);
    sink += result.html.length;
  };
  for (let i = 0; i < 2; i++) {
    parse();
    open();
  }
  const parseTimes: number[] = [];
  const openTimes: number[] = [];
  // Interleaved, so both see the same state of the collector and the machine.
  for (let i = 0; i < runs; i++) {
    parseTimes.push(time(parse));
    openTimes.push(time(open));
  }
  const parseMs = median(parseTimes);
  const openMs = median(openTimes);
  console.log(
    `${label.padStart(6)}  manifest ${(manifestText.length / MB).toFixed(1)} M chars  ` +
      `JSON.parse ${parseMs.toFixed(1).padStart(7)} ms  buildOpenResult ${openMs.toFixed(1).padStart(7)} ms  ` +
      `ratio ${(openMs / parseMs).toFixed(2)}x`,
  );
}

if (sink < 0) console.log(sink);
