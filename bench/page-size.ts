// Size of the built page script against the one the viewer replaces.
// Run after `npm run build`: node --import tsx bench/page-size.ts
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants } from "node:zlib";

const BASELINE_BYTES = 151_339;
const BASELINE_BROTLI_BYTES = 46_419;
// Raised from 20,000 for the check of what a page may ask of the engine (about 1.4 kB),
// then from 22,000 for the keyboard shortcuts, focus keeping and the print palette (about 2.2 kB),
// then from 23,000 for following the shown file (about 0.9 kB), the page's arrival in the frame in pieces
// and the print that waits for it (about 2.0 kB), then from 26,500 for composing the page's top before its
// rest and counting the page in parts (about 2.4 kB), then from 29,500 for weighing the page by what the engine
// builds for its elements and letting the page's parts go as they are written (about 1.1 kB).
const LIMIT_BYTES = 31_000;

const assetsDir = fileURLToPath(new URL("../dist/assets", import.meta.url));

let names: string[];
try {
  names = readdirSync(assetsDir).filter((name) => name.endsWith(".js"));
} catch {
  console.error(`page-size: cannot read ${assetsDir}; run npm run build first`);
  process.exit(2);
}
if (names.length === 0) {
  console.error(`page-size: no page script in ${assetsDir}`);
  process.exit(2);
}

let total = 0;
let totalBrotli = 0;
for (const name of names) {
  const bytes = readFileSync(join(assetsDir, name));
  // The same stream settings the program stores its assets with.
  const brotli = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 22 },
  }).length;
  console.log(`${name}: ${bytes.length} bytes, ${brotli} bytes brotli`);
  total += bytes.length;
  totalBrotli += brotli;
}

const ratio = (value: number, baseline: number) => (value / baseline).toFixed(3);
console.log(
  `page script: ${total} bytes, ratio ${ratio(total, BASELINE_BYTES)} of the ${BASELINE_BYTES}-byte baseline`,
);
console.log(
  `stored (brotli): ${totalBrotli} bytes, ratio ${ratio(totalBrotli, BASELINE_BROTLI_BYTES)} of the ${BASELINE_BROTLI_BYTES}-byte baseline`,
);
if (total > LIMIT_BYTES) {
  console.error(`page-size: ${total} bytes is over the ${LIMIT_BYTES}-byte limit`);
  process.exit(1);
}
