// Documents that ask the engine for too much: opened in the real program
// under Xvfb, each ends in the error line (or, just within the budget, in
// the document) in bounded time and memory, and the window closes at once,
// also while the engine is busy drawing. The process tree is sampled all the
// while and ended if it outgrows the bound, so a failing case fails alone.

import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { generateDocument } from "../bench/pipeline-documents.ts";
import { buildOpenResult } from "../page/pipeline/index.ts";
import { PAGE_BUDGET } from "../page/shell/page-budget.ts";
import { startDesktop, type Desktop } from "./harness/desktop.ts";
import * as heavy from "./harness/heavy-documents.ts";
import { isAlive } from "./harness/processes.ts";
import { killTree, processTree } from "./harness/process-tree.ts";
import { WM_CLASS, waitFor } from "./harness/program.ts";
import type { Session } from "./harness/webdriver.ts";
import { programPid, watchedOpen, type WatchedOpen } from "./harness/watched-open.ts";
import { closeWindow, programWindows } from "./harness/x11.ts";
import { withProgram } from "./viewer-support.ts";

const GiB = 2 ** 30;
const BOUNDS = { bytes: 3 * GiB, ms: 30_000 };
const CLOSE_MS = 2_000;
const OPEN_FAILED = "Dosya açılamadı.";
const TOO_LARGE = "Belge gösterilemeyecek kadar büyük: ";

/** Asks the window to close as a window manager does, and answers how long until every process of the program ended. */
async function closeAndTime(desktop: Desktop): Promise<number> {
  const pid = await programPid();
  assert.ok(pid !== undefined, "the program runs");
  const tree = await processTree(pid);
  const [window] = await programWindows(desktop, WM_CLASS, pid);
  assert.ok(window !== undefined, "the program has its window");
  const asked = Date.now();
  await closeWindow(desktop, window.id);
  try {
    await waitFor(
      "the program's processes to end",
      async () => {
        for (const member of tree) if (await isAlive(member)) return undefined;
        return true;
      },
      10_000,
    ).catch(async (error: Error) => {
      const left = await Promise.all(
        tree.map(async (member) => ((await isAlive(member)) ? await commandOf(member) : "")),
      );
      throw new Error(`${error.message}; still running: ${left.filter((command) => command !== "").join(", ")}`);
    });
  } finally {
    killTree(tree);
  }
  return Date.now() - asked;
}

async function commandOf(pid: number): Promise<string> {
  return (await readFile(`/proc/${pid}/cmdline`, "utf8").catch(() => "")).replaceAll("\0", " ").trim();
}

interface Case {
  readonly name: string;
  readonly write: (path: string) => Promise<void>;
  /** "document", or the start of the error line. */
  readonly shows: string;
}

const text = (make: () => string) => (path: string) => writeFile(path, make());
const { characters, longestText, elementsInParagraph, cellsInRow } = PAGE_BUDGET;

// Each kind of element at the most the weight lets through, shown within the bounds.
const CASES: Case[] = [
  {
    name: "a paragraph of 500,000 emphasised letters (2 MB)",
    write: text(() => heavy.emphasisParagraph(1_000_000)),
    shows: `${TOO_LARGE}bir paragraftaki`,
  },
  {
    name: "emphasis just within the budget",
    write: text(() => heavy.emphasisParagraph(2 * elementsInParagraph)),
    shows: "document",
  },
  {
    name: "a table one column wider than the budget",
    write: text(() => heavy.wideTable(cellsInRow + 1, 20)),
    shows: `${TOO_LARGE}bir tablo satırındaki`,
  },
  {
    name: "headings just within the budget's weight",
    write: text(() => heavy.documentAtBudget(heavy.headings)),
    shows: "document",
  },
  {
    name: "headings one more than the budget's weight",
    write: text(() => heavy.headings(heavy.mostWithinBudget(heavy.headings) + 1)),
    shows: `${TOO_LARGE}sayfanın ağırlığı`,
  },
  {
    // Headings of 47 characters reach the weight and the characters at once.
    name: "headings of 47 characters just within the budget's weight and characters",
    write: text(() => heavy.documentAtBudget((count) => heavy.longHeadings(count, 47))),
    shows: "document",
  },
  {
    name: "cells of tables as wide as the budget just within its weight",
    write: text(() => heavy.documentAtBudget((rows) => heavy.wideTable(cellsInRow, rows))),
    shows: "document",
  },
  {
    // Of the widths measured, tables of 100 columns cost the most a cell.
    name: "cells of tables 100 columns wide just within the budget's weight",
    write: text(() => heavy.documentAtBudget((rows) => heavy.wideTable(100, rows))),
    shows: "document",
  },
  {
    name: "key figures just within the budget's weight",
    write: text(() => heavy.documentAtBudget(heavy.keyFigures)),
    shows: "document",
  },
  {
    name: "cells of one column just within the budget's weight",
    write: text(() => heavy.documentAtBudget((rows) => heavy.wideTable(1, rows))),
    shows: "document",
  },
  {
    name: "paragraphs of the most emphases just within the budget's weight",
    write: text(() => heavy.documentAtBudget((count) => heavy.emphasisParagraphs(count, elementsInParagraph))),
    shows: "document",
  },
  {
    name: "the pipeline benchmark's generator at 25 MB",
    write: text(() => generateDocument(25 * 2 ** 20).documentText),
    shows: "document",
  },
  {
    name: "words of the longest text up to the budget's characters",
    write: text(() => heavy.longWords(Math.floor(characters / (longestText + 10)), longestText)),
    shows: "document",
  },
  {
    name: "a word one letter longer than the budget's longest text",
    write: text(() => heavy.longWords(1, longestText + 1)),
    shows: `${TOO_LARGE}bir metin parçasındaki`,
  },
  {
    name: "words of the longest text one more than the budget's characters hold",
    write: text(() => heavy.longWords(Math.ceil(characters / longestText), longestText)),
    shows: `${TOO_LARGE}sayfanın karakter`,
  },
  { name: "1 GiB less one byte of NUL characters", write: (path) => heavy.nulFile(path, GiB - 1), shows: OPEN_FAILED },
  {
    name: "a document with 8 MiB of control characters around its manifest",
    write: text(() => heavy.documentText({ blocks: [] }) + "\u0001".repeat(8 << 20)),
    shows: "document",
  },
];

describe("documents too heavy for the engine", { timeout: 600_000 }, () => {
  let desktop: Desktop;

  before(async () => {
    desktop = await startDesktop();
  });

  after(async () => {
    await desktop?.stop();
  });

  for (const { name, write, shows } of CASES) {
    test(
      `${name}: ${shows === "document" ? "shown" : "refused"} in bounded time and memory, and the window closes`,
      { timeout: 120_000 },
      async (t) => {
        const path = join(desktop.dir, "belge.vmd");
        await write(path);
        let closedIn = -1;
        const open = await watchedOpen(desktop, path, BOUNDS, async () => {
          closedIn = await closeAndTime(desktop);
        });
        const byProcess = [...open.atPeak].map(([name, bytes]) => `${name} ${(bytes / 2 ** 20).toFixed(0)}`).join(", ");
        t.diagnostic(
          `${(open.ms / 1000).toFixed(1)} s, tree peak ${(open.peakBytes / 2 ** 20).toFixed(0)} MiB (${byProcess} MiB)`,
        );
        assert.equal(open.killedFor, undefined, "the program stayed within the bounds");
        assertMeasured(open);
        assert.ok(open.outcome?.startsWith(shows), `the viewer shows ${JSON.stringify(open.outcome?.slice(0, 200))}`);
        assert.ok(closedIn >= 0 && closedIn <= CLOSE_MS, `closing took ${closedIn} ms`);
      },
    );
  }

  test(
    "the window closes while the engine is busy drawing a paragraph of 500,000 emphasised letters",
    { timeout: 120_000 },
    async () => {
      // The budget keeps such a page from the frame, so it is put there by hand.
      const page = buildOpenResult(heavy.emphasisParagraph(1_000_000), "").html;
      assert.ok(page !== undefined);
      const path = join(desktop.dir, "bos.vmd");
      await writeFile(path, heavy.documentText({ blocks: [] }));
      let closedIn = -1;
      const open = await watchedOpen(desktop, path, { bytes: BOUNDS.bytes, ms: 60_000 }, async (session: Session) => {
        await session.execute(
          `const frame = document.querySelector("iframe.viewer"); frame.srcdoc = arguments[0];`,
          page,
        );
        await busyEngine(session);
        closedIn = await closeAndTime(desktop);
      });
      assert.equal(open.killedFor, undefined);
      assertMeasured(open);
      assert.ok(closedIn >= 0 && closedIn <= CLOSE_MS, `closing took ${closedIn} ms`);
    },
  );
  test("the window closes while the pieces of a 10 MB document arrive", { timeout: 300_000 }, async () => {
    const path = join(desktop.dir, "rapor-10mb.vmd");
    await writeFile(path, generateDocument(10 * 2 ** 20).documentText);
    let closedIn = -1;
    await withProgram(desktop, [path], async (session) => {
      await waitFor(
        "the document's top while the rest arrives",
        async () =>
          (await session
            .execute<boolean>(
              `const frame = document.querySelector(".shell > iframe.viewer");
              return frame?.getAttribute("aria-busy") === "true"
                && frame.contentDocument?.querySelector("h1.vmd-title") != null;`,
            )
            .catch(() => false)) || undefined,
        240_000,
      );
      closedIn = await closeAndTime(desktop);
    });
    assert.ok(closedIn >= 0 && closedIn <= CLOSE_MS, `closing took ${closedIn} ms`);
  });
});

/** The memory bound held only if the watch saw the program's memory at all. */
function assertMeasured(open: WatchedOpen): void {
  assert.ok(open.peakBytes > 0 && open.hostPeakBytes > 0, "the memory watch measured the program's processes");
}

/** Waits until the page stops answering: the engine is busy laying the frame out. */
async function busyEngine(session: Session): Promise<void> {
  await waitFor("the engine to be busy", async () => {
    const answer = session.execute("return 1").then(
      () => "answered",
      () => "failed",
    );
    const silence = new Promise((done) => setTimeout(() => done("silent"), 3_000));
    return (await Promise.race([answer, silence])) === "silent" || undefined;
  });
}
