// A long document reaches the frame in pieces, in the real program: its top
// is painted while the rest arrives, the window answers meanwhile (a request,
// the print button, closing), a print waits for the whole document, a newer
// open ends the arrival of the older one, and the frame ends up holding the
// composed page exactly as if it had been parsed at once.
//
//   OMBRIX_BIN  the automation build (default build/e2e)

import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { generateDocument } from "../bench/pipeline-documents.ts";
import { buildOpenResult } from "../page/pipeline/index.ts";
import { PRINT_BUTTON_TEXT, PRINT_WAITING_TEXT } from "../page/shell/draw.ts";
import { startDesktop, type Desktop } from "./harness/desktop.ts";
import { boundariesDocument, piecesBeforeEveryTag } from "./harness/piece-documents.ts";
import { waitFor } from "./harness/program.ts";
import {
  BLOCKS_IN_FRAME,
  FRAME_AGAINST_PAGE,
  PIECES_AGAINST_PAGE,
  WATCH_ARRIVAL,
  type FrameAgainstPage,
} from "./harness/shell-snapshot.ts";
import type { Session } from "./harness/webdriver.ts";
import { click, openThroughDialog, waitForContent, waitForWholeDocument, withProgram } from "./viewer-support.ts";

const MiB = 2 ** 20;
const ARRIVAL_MS = 300_000;
const SHOWS_PARTS = `return document.querySelector(".meta").textContent.startsWith("parçalar.vmd")`;
const BUSY = `return document.querySelector(".shell > iframe.viewer")?.getAttribute("aria-busy") ?? null`;

/** Waits until the frame is busy and already shows the document's title. */
async function topShownWhileBusy(session: Session): Promise<void> {
  await waitFor(
    "the document's top while the rest arrives",
    async () => ((await session.execute<number[]>("return window.__arrival")).length > 0 ? true : undefined),
    ARRIVAL_MS,
  );
}

describe("a long document arriving in pieces", { timeout: 900_000 }, () => {
  let desktop: Desktop;
  let report: string;
  let reportPage: string;
  let parts: string;
  let partsPage: string;

  before(async () => {
    desktop = await startDesktop();
    report = join(desktop.dir, "rapor-10mb.vmd");
    const { documentText } = generateDocument(10 * MiB);
    await writeFile(report, documentText);
    reportPage = buildOpenResult(documentText, "").html ?? "";
    parts = join(desktop.dir, "parçalar.vmd");
    const partsText = boundariesDocument(40);
    await writeFile(parts, partsText);
    partsPage = buildOpenResult(partsText, "").html ?? "";
  });

  after(async () => {
    await desktop?.stop();
  });

  test(
    "the 10 MB report: top painted at once, the window answers, a print waits, then the page parsed at once",
    { timeout: ARRIVAL_MS + 120_000 },
    async () => {
      await withProgram(desktop, [], async (session) => {
        await waitForContent(session, "p:not(.error)");
        await session.execute(WATCH_ARRIVAL);
        await openThroughDialog(desktop, session, report);
        await topShownWhileBusy(session);
        // The page answers a request, and a real click on the print button,
        // while the rest arrives.
        await session.execute(`window.__printed = [];
          const frame = document.querySelector(".shell > iframe.viewer");
          frame.contentWindow.print = () => window.__printed.push(frame.getAttribute("aria-busy") ?? "whole");`);
        await click(desktop, session, ".toolbar button:not(.primary)");
        // The click's answer: the button says the print waits, unless the document was already whole.
        const waited = await waitFor("the print button's answer", async () => {
          const [text, printed] = await session.execute<[string, number]>(
            `return [document.querySelector(".toolbar button:not(.primary)").textContent, window.__printed.length]`,
          );
          return text === PRINT_WAITING_TEXT ? true : printed > 0 ? false : undefined;
        });
        assert.equal(waited, true, "the print was asked for while the document still arrived");
        await waitFor(
          "the whole document",
          async () => (await session.execute(BUSY)) === null || undefined,
          ARRIVAL_MS,
        );
        await waitForWholeDocument(session);
        await waitFor(
          "the print",
          async () => (await session.execute<string[]>("return window.__printed")).length > 0 || undefined,
        );
        assert.deepEqual(await session.execute("return window.__printed"), ["whole"]);
        assert.equal(
          await session.execute(`return document.querySelector(".toolbar button:not(.primary)").textContent`),
          PRINT_BUTTON_TEXT,
        );
        const whileBusy = await session.execute<number[]>("return window.__arrival");
        assert.ok(whileBusy[0]! < (await session.execute<number>(BLOCKS_IN_FRAME)), whileBusy.join(" "));
        const against = await session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, reportPage);
        assert.equal(against.firstDifference, -1, "the frame holds the composed page, parsed as a whole");
      });
    },
  );

  test("a newer open ends the arrival of the older document; the last open wins", { timeout: 240_000 }, async () => {
    await withProgram(desktop, [], async (session) => {
      await waitForContent(session, "p:not(.error)");
      await session.execute(WATCH_ARRIVAL);
      await openThroughDialog(desktop, session, report);
      await topShownWhileBusy(session);
      await openThroughDialog(desktop, session, parts);
      // The newer document drawn first: until then the whole document in the
      // frame may still be the older one, if it arrived meanwhile.
      await waitFor("the newer document drawn", async () => (await session.execute<boolean>(SHOWS_PARTS)) || undefined);
      await waitForWholeDocument(session);
      assert.equal(await session.execute(SHOWS_PARTS), true);
      const against = await session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, partsPage);
      assert.equal(against.firstDifference, -1);
      // Nothing of the older document comes after.
      await session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
      assert.equal((await session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, partsPage)).firstDifference, -1);
    });
  });

  test("pieces cut before any tag make the page parsed at once, in this engine", { timeout: 120_000 }, async () => {
    await withProgram(desktop, [parts], async (session) => {
      await waitForWholeDocument(session);
      assert.equal((await session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, partsPage)).firstDifference, -1);
      const { page: small, pieces } = piecesBeforeEveryTag();
      const written = await session.execute<FrameAgainstPage>(PIECES_AGAINST_PAGE, pieces, small);
      assert.equal(written.firstDifference, -1, `${pieces.length} pieces`);
    });
  });
});
