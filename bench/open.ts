// Benchmark: opening a document in the viewer, from the open request to its
// first screen and to the whole document painted, against the whole page at
// once (as the frame's inline document, in the same program) and against the
// same composed page loaded as a file in a minimal web view
// (bench/open-webview.c), in one run, on one private Xvfb desktop. Not a test.
//
//   node --import tsx bench/open.ts        # RUNS=5, SIZES=1,10 (MB), BENCH_SMOKE; OMBRIX_BIN = the automation build
//
// The viewer: the automation build, started idle; the open button's real
// file dialog is driven by keyboard. The clock runs in the shell page, from
// the read_text_file request (the open's first step once it has a path, so
// the dialog's own time is left out) to the second animation frame after the
// document frame shows the document's top (the first screen), and to the
// second animation frame after the frame stops being busy (the whole
// document): the bridge read, the pipeline, the frame's parse, layout and
// paint. The page is only observed, never changed: the transport is frozen
// and took the engine's post function before any page script ran, so the
// observer notes where the transport hands each answer on (its `then` on the
// promise the post returned) and passes everything through. The read is the
// last request sent before the document frame appears.
// The whole page at once: in the same program, idle, the shell page is given
// the pipeline and the page budget (bundled here) and the document's text;
// it composes and counts the whole page, then hands a frame like the
// document frame the page whole as its inline document (srcdoc, as the
// viewer did before it wrote pieces), timed from the composing to the second
// animation frame after the frame's load event; with the viewer's own read
// time added, that is the open as it was.
// The bare web view: a fresh GTK 4 + WebKitGTK program shows a small page
// first (as the viewer shows its shell), then loads the page that the
// pipeline composes from the same document, written to an .html file, and
// measures in that page from its navigation start to the second animation
// frame after its load event.
// The viewer drawn as the engine draws by default: the same program, with GL
// and compositing left as a bare web view has them (OMBRIX_BENCH_ENGINE_DRAWING,
// which only the automation build reads), so that the viewer's own drawing
// settings show what they cost or gain on a large open.
// Each starts a fresh process per run; runs alternate, medians are printed,
// and the ratios compare medians of the same run.

import { execFile } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { build } from "esbuild";

import { startDesktop, type Desktop } from "../e2e/harness/desktop.ts";
import { OMBRIX_BIN, waitFor } from "../e2e/harness/program.ts";
import { openThroughDialog, waitForContent, withProgram } from "../e2e/viewer-support.ts";
import { buildOpenResult } from "../page/pipeline/index.ts";
import { generateDocument } from "./pipeline-documents.ts";

const run = promisify(execFile);
const MB = 1024 * 1024;
// BENCH_SMOKE=1: one run of the smallest size, only to show that the benchmark still works.
const SMOKE = process.env["BENCH_SMOKE"] === "1";
const SIZES = (process.env["SIZES"] ?? (SMOKE ? "1" : "1,10")).split(",").map(Number);
const RUNS = Number(process.env["RUNS"] ?? (SMOKE ? 1 : 5));
const TARGETS = { firstScreenMs: { 1: 500, 10: 1000 } as Record<number, number>, whole: 1.1, bare: 1.3 };
const RUN_TIMEOUT_MS = 120_000;

// Installed in the idle page before the open: times the open, changes nothing.
const OBSERVE_OPEN = `
  const then = Promise.prototype.then;
  const sends = [];
  let receive;
  const isReceive = (callback) => typeof callback === "function" &&
    (callback === receive || (receive === undefined &&
      Function.prototype.toString.call(callback).includes("reply.transfer") && (receive = callback)));
  Promise.prototype.then = function (onFulfilled, onRejected) {
    const result = then.call(this, onFulfilled, onRejected);
    if (isReceive(onFulfilled)) {
      const sent = { start: performance.now() };
      sends.push(sent);
      then.call(result, () => { sent.read = performance.now(); });
    }
    return result;
  };
  new MutationObserver((records) => {
    for (const node of records.flatMap((record) => [...record.addedNodes])) {
      if (!(node instanceof HTMLIFrameElement) || !node.classList.contains("viewer")) continue;
      const read = sends.at(-1);
      const open = window.__open = read === undefined ? { unseen: true } : { ...read, drawn: performance.now() };
      // Each mark is taken at the animation frame after the one that drew it;
      // an engine that draws no frame for a second is looked at all the same.
      const nextFrame = (then) => {
        let pending = true;
        const once = () => pending && !(pending = false) && then();
        requestAnimationFrame(once);
        setTimeout(once, 1000);
      };
      const look = (seen) => nextFrame(() => {
        const now = performance.now();
        if (seen.top && open.first === undefined) open.first = now;
        if (seen.whole) return void (open.whole = now);
        const inner = node.contentDocument;
        look({ top: inner?.querySelector("h1.vmd-title") != null,
          whole: node.getAttribute("aria-busy") === null && inner?.querySelector(".vmd-wrap") != null });
      });
      look({});
    }
  }).observe(document.querySelector(".shell"), { childList: true });`;

// The open as it was, in the engine that runs the viewer: the whole page composed and counted.
const COMPOSE_WHOLE = `
  import { buildOpenResult } from "./page/pipeline/index.ts";
  import { pageBudgetExcess } from "./page/shell/page-budget.ts";
  globalThis.__composeWhole = (text) => {
    const result = buildOpenResult(text, "");
    if (result.status !== "ready") throw new Error(result.message);
    const excess = pageBudgetExcess(result.html);
    if (excess !== undefined) throw new Error(excess);
    return result.html;
  };`;

async function bundleComposeWhole(): Promise<string> {
  const root = new URL("..", import.meta.url).pathname;
  const bundled = await build({
    stdin: { contents: COMPOSE_WHOLE, resolveDir: root, loader: "ts" },
    bundle: true,
    write: false,
    format: "iife",
    target: "es2022",
  });
  return bundled.outputFiles[0]?.text ?? "";
}

// In the idle page, with the document's text as the first argument: the
// whole page composed, counted and handed at once to a frame like the
// document frame.
const WHOLE_AT_ONCE = `
  const frame = document.createElement("iframe");
  frame.className = "viewer";
  frame.setAttribute("sandbox", "allow-same-origin allow-modals");
  const start = performance.now();
  frame.addEventListener("load", () => requestAnimationFrame(() => requestAnimationFrame(() => {
    window.__atOnce = performance.now() - start;
  })), { once: true });
  frame.srcdoc = __composeWhole(arguments[0]);
  document.querySelector(".shell").replaceChildren(frame);`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1
    ? (sorted[middle] as number)
    : ((sorted[middle - 1] as number) + (sorted[middle] as number)) / 2;
}

/** Milliseconds from the read request: its answer, the frame in the shell (pipeline done), the first screen and the whole document painted. */
interface OpenTimes {
  readonly read: number;
  readonly drawn: number;
  readonly first: number;
  readonly whole: number;
}

async function viewerRun(desktop: Desktop, path: string, binary?: string): Promise<OpenTimes> {
  return withProgram(
    desktop,
    [],
    async (session) => {
      await waitForContent(session, "p:not(.error)");
      await session.execute(OBSERVE_OPEN);
      await openThroughDialog(desktop, session, path);
      const times = await waitFor(
        "the document painted",
        async () =>
          (await session.execute<OpenTimes | { unseen: true } | null>(`const open = window.__open;
          return open?.unseen ? open : open?.whole === undefined || open.first === undefined ? null
            : { read: open.read - open.start, drawn: open.drawn - open.start, first: open.first - open.start,
                whole: open.whole - open.start };`)) ?? undefined,
        RUN_TIMEOUT_MS,
      );
      if ("unseen" in times) throw new Error("the document frame came without a request seen through the transport");
      const shown = await session.execute<string>(`return document.querySelector(".shell > :last-child").localName`);
      if (shown !== "iframe") throw new Error(`the document did not open (the viewer shows ${shown})`);
      return times;
    },
    binary,
  );
}

/** The viewer, started so that the engine draws as it does by default. */
async function writeEngineDrawingViewer(dir: string): Promise<string> {
  const wrapper = join(dir, "ombrix-engine-drawing");
  await writeFile(wrapper, `#!/bin/sh\nOMBRIX_BENCH_ENGINE_DRAWING=1 exec '${OMBRIX_BIN}' "$@"\n`, { mode: 0o755 });
  return wrapper;
}

/** Milliseconds from composing the whole page to its painting. */
async function wholeAtOnceRun(desktop: Desktop, compose: string, documentText: string): Promise<number> {
  return withProgram(desktop, [], async (session) => {
    await waitForContent(session, "p:not(.error)");
    await session.execute(compose);
    await session.execute(WHOLE_AT_ONCE, documentText);
    return waitFor(
      "the whole page painted",
      async () => (await session.execute<number | null>("return window.__atOnce ?? null")) ?? undefined,
      RUN_TIMEOUT_MS,
    );
  });
}

async function baselineRun(desktop: Desktop, webview: string, page: string): Promise<number> {
  const { stdout } = await run(webview, [page], { env: desktop.env, timeout: RUN_TIMEOUT_MS });
  return Number(stdout.trim());
}

async function buildBaseline(dir: string): Promise<string> {
  const output = join(dir, "open-webview");
  const { stdout: flags } = await run("pkg-config", ["--cflags", "--libs", "gtk4", "webkitgtk-6.0"]);
  const source = new URL("open-webview.c", import.meta.url).pathname;
  await run("cc", ["-O2", "-o", output, source, ...flags.trim().split(/\s+/)], { timeout: 120_000 });
  return output;
}

const work = await mkdtemp(join(tmpdir(), "ombrix-bench-open-"));
const desktop = await startDesktop();
try {
  const webview = await buildBaseline(work);
  const engineDrawing = await writeEngineDrawingViewer(work);
  const compose = await bundleComposeWhole();
  const documents = join(desktop.dir, "belgeler");
  await mkdir(documents);
  console.log(`viewer: ${OMBRIX_BIN}; ${RUNS} runs each, medians`);
  for (const size of SIZES) {
    const { documentText } = generateDocument(size * MB);
    const path = join(documents, `rapor-${size}mb.vmd`);
    await writeFile(path, documentText);
    const result = buildOpenResult(documentText, `rapor-${size}mb.vmd`);
    if (result.status !== "ready") throw new Error(`the generated document did not open: ${result.message}`);
    const page = join(work, `rapor-${size}mb.html`);
    await writeFile(page, result.html);

    if (!SMOKE) {
      await viewerRun(desktop, path);
      await viewerRun(desktop, path, engineDrawing);
      await wholeAtOnceRun(desktop, compose, documentText);
      await baselineRun(desktop, webview, page);
    }
    const runs: OpenTimes[] = [];
    const engineRuns: OpenTimes[] = [];
    const atOnce: number[] = [];
    const baseline: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      runs.push(await viewerRun(desktop, path));
      engineRuns.push(await viewerRun(desktop, path, engineDrawing));
      atOnce.push(await wholeAtOnceRun(desktop, compose, documentText));
      baseline.push(await baselineRun(desktop, webview, page));
    }
    const part = (pick: (times: OpenTimes) => number): number => median(runs.map(pick));
    const [first, whole, drawn, b] = [
      part((t) => t.first),
      part((t) => t.whole),
      part((t) => t.drawn),
      median(baseline),
    ];
    // The open as it was: the same read, then the whole page composed, counted and handed over at once.
    const before = part((t) => t.read) + median(atOnce);
    const bytes = Buffer.byteLength(documentText);
    const ms = (value: number): string => `${value.toFixed(0)} ms`;
    const ratio = (value: number, base: number): string => `${(value / base).toFixed(2)}x`;
    const firstTarget = TARGETS.firstScreenMs[size];
    console.log(
      `${size} MB (${(bytes / MB).toFixed(1)} MiB; page ${(result.html.length / MB).toFixed(1)} M characters)`,
    );
    console.log(
      `  first screen ${ms(first)}` +
        (firstTarget === undefined ? "" : ` (target <= ${firstTarget} ms)`) +
        `, ${ratio(first, before)} of the whole page at once`,
    );
    console.log(
      `  whole document ${ms(whole)}, ${ratio(whole, before)} of the whole page at once ${ms(before)} ` +
        `(target <= ${TARGETS.whole}x), ${ratio(whole, b)} of the bare web view ${ms(b)} (target <= ${TARGETS.bare}x)`,
    );
    console.log(
      `  viewer: read ${ms(part((t) => t.read))}, pipeline to the top in the shell ${ms(drawn - part((t) => t.read))}; ` +
        `the whole page at once composed, counted and in the frame ${ms(median(atOnce))} (medians)`,
    );
    const engine = (pick: (times: OpenTimes) => number): number => median(engineRuns.map(pick));
    console.log(
      `  drawn as the engine draws by default (GL, compositing): first screen ${ms(engine((t) => t.first))}, ` +
        `whole document ${ms(engine((t) => t.whole))}; the viewer's drawing ${ratio(
          first,
          engine((t) => t.first),
        )} ` +
        `and ${ratio(
          whole,
          engine((t) => t.whole),
        )} of that`,
    );
    const list = (values: number[]): string => values.map((value) => value.toFixed(0)).join(" ");
    console.log(
      `  runs: first screen ${list(runs.map((t) => t.first))}; whole ${list(runs.map((t) => t.whole))}; ` +
        `whole page at once ${list(atOnce)}; bare web view ${list(baseline)}; ` +
        `engine's drawing: first screen ${list(engineRuns.map((t) => t.first))}, whole ${list(engineRuns.map((t) => t.whole))}`,
    );
  }
} finally {
  await desktop.stop();
  await rm(work, { recursive: true, force: true });
}
