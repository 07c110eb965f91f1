// The viewer end to end: the real program under Xvfb, driven through
// WebKitWebDriver, its GTK dialogs driven by keyboard through xdotool.
//
//   OMBRIX_BIN        the automation build (default build/e2e)
//   OMBRIX_PLAIN_BIN  a build without automation, for the print dialog (default build/test)
//   E2E_SCREENSHOT_DIR where the screenshots and the printed PDF go (default a temporary folder)

import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { access, copyFile, mkdir, mkdtemp, readdir, readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { buildOpenResult } from "../page/pipeline/index.ts";
import { startDesktop, stopProcess, type Desktop } from "./harness/desktop.ts";
import { FRAME_AGAINST_PAGE, type FrameAgainstPage } from "./harness/shell-snapshot.ts";
import { waitForPainted } from "./harness/painted.ts";
import { waitFor } from "./harness/program.ts";
import type { Session } from "./harness/webdriver.ts";
import {
  answered,
  cancelDialog,
  centreOf,
  chooseOnlyFileBelow,
  click,
  clickAt,
  dialogWindow,
  dialogWindows,
  mainWindow,
  openThroughDialog,
  preferScheme,
  printToFile,
  shellSnapshot,
  waitForContent,
  waitForWholeDocument,
  watchOpens,
  withProgram,
  type Scheme,
  type ShellSnapshot,
} from "./viewer-support.ts";
import {
  fixture,
  INVALID_MESSAGE,
  MARKUP_TITLE,
  OPEN_FAILED,
  PLAIN_BIN,
  placeDocuments,
  printIntoDocumentsFolder,
  SAMPLE_TITLE,
} from "./viewer-fixtures.ts";

const run = promisify(execFile);

const OPEN_TEXT = ".vmd aç";
const PRINT_TEXT = "Yazdır / PDF";
const IDLE_HINT = "Ombrix — Vomad Document (.vmd) görüntüleyici. Dosya açın veya .vmd dosyasına çift tıklayın.";

const OPEN_BUTTON = { tag: "button", className: "primary", type: "button", text: OPEN_TEXT };
const PRINT_BUTTON = { tag: "button", className: "", type: "button", text: PRINT_TEXT };
const TOOLBAR = { tag: "header", className: "toolbar" };
/** The shell in state error: the open button alone, the error line below it. */
const errorShown = (message: string): ShellSnapshot => ({
  shell: [
    { ...TOOLBAR, text: OPEN_TEXT },
    { tag: "p", className: "error", text: message },
  ],
  toolbar: [OPEN_BUTTON],
});

describe("viewer", { timeout: 900_000 }, () => {
  let desktop: Desktop;
  let screenshotDir: string;
  /** Documents copied into the desktop's folder, by fixture name. */
  const paths: Record<string, string> = {};
  let missingPath: string;

  before(async () => {
    desktop = await startDesktop();
    screenshotDir = process.env["E2E_SCREENSHOT_DIR"] ?? (await mkdtemp(join(tmpdir(), "ombrix-screens-")));
    await mkdir(screenshotDir, { recursive: true });
    const placed = await placeDocuments(desktop, {
      sample: [fixture("../examples/sample.vmd"), "sample.vmd"],
      invalid: [fixture("../examples/invalid.vmd"), "invalid.vmd"],
      // Markup and non-ASCII in the file name reach the label as text.
      markup: [fixture("fixtures/markup-title.vmd"), "Güney <taslak> & özet.vmd"],
      // Typed into the file dialog by xdotool, which types ASCII reliably.
      second: [fixture("fixtures/markup-title.vmd"), "ikinci.vmd"],
      hostile: [fixture("fixtures/hostile.vmd"), "hostile.vmd"],
      reach: [fixture("fixtures/reach-host.vmd"), "reach-host.vmd"],
    });
    Object.assign(paths, placed.paths);
    missingPath = join(placed.folder, "yok.vmd");
    await printIntoDocumentsFolder(desktop);
  });

  after(async () => {
    await desktop?.stop();
    if (screenshotDir !== undefined) console.log(`screenshots: ${screenshotDir}`);
  });

  const path = (key: string): string => paths[key] as string;

  test("without a document: the idle hint below the open button, and it stays", { timeout: 60_000 }, async () => {
    await withProgram(desktop, [], async (session) => {
      const expected = {
        shell: [
          { ...TOOLBAR, text: OPEN_TEXT },
          { tag: "p", className: "", text: IDLE_HINT },
        ],
        toolbar: [OPEN_BUTTON],
      };
      assert.deepEqual(await shellSnapshot(session), expected);
      assert.deepEqual(
        await session.execute(`const hint = document.querySelector(".shell > p");
          return [hint.getAttribute("style"), hint.style.padding, hint.style.color];`),
        ["padding: 1rem; color: var(--muted);", "1rem", "var(--muted)"],
      );
      // The command line's answer (an empty list) has arrived: nothing follows it.
      await answered(session);
      assert.deepEqual(await shellSnapshot(session), expected);
      assert.equal(await session.title(), "Ombrix");
    });
  });

  test("a document path: opened once per page load, toolbar, meta line and frame", { timeout: 60_000 }, async () => {
    const document = path("markup");
    const expected = buildOpenResult(await readFile(document, "utf8"), "Güney <taslak> & özet.vmd");
    assert.equal(expected.status, "ready");
    const watch = await watchOpens([document, path("sample")]);
    try {
      await withProgram(desktop, [document, path("sample")], async (session) => {
        await waitForContent(session, "iframe.viewer");
        const meta = `Güney <taslak> & özet.vmd · ${MARKUP_TITLE}`;
        assert.deepEqual(await shellSnapshot(session), {
          shell: [
            { ...TOOLBAR, text: `${OPEN_TEXT}${PRINT_TEXT}${meta}` },
            { tag: "iframe", className: "viewer", text: "" },
          ],
          toolbar: [OPEN_BUTTON, PRINT_BUTTON, { tag: "span", className: "meta", type: null, text: meta }],
        });
        await waitForWholeDocument(session);
        const frame = await session.execute<Record<string, unknown>>(`
          const frame = document.querySelector("iframe.viewer");
          const inner = frame.contentDocument;
          return {
            attributes: frame.getAttributeNames().sort(),
            title: frame.getAttribute("title"),
            sandbox: frame.getAttribute("sandbox"),
            src: frame.getAttribute("src"),
            documentTitle: inner.title,
            heading: inner.querySelector("h1.vmd-title").textContent,
            text: inner.body.innerText,
          };`);
        assert.deepEqual(frame["attributes"], ["class", "sandbox", "title"]);
        assert.equal(frame["title"], MARKUP_TITLE);
        assert.equal(frame["sandbox"], "allow-same-origin allow-modals");
        assert.equal(frame["src"], null);
        const against = await session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, expected.html);
        assert.equal(against.firstDifference, -1, "the frame holds the composed page, parsed as a whole");
        assert.equal(frame["documentTitle"], MARKUP_TITLE);
        assert.equal(frame["heading"], MARKUP_TITLE);
        assert.match(String(frame["text"]), /Güney bölgesinde bayi sayısı bu ay değişmedi\./);
        assert.match(String(frame["text"]), /Stok sayımı 12 Ekim'de yapılacak\./);

        // The meta line stands at the right end of the toolbar's one row,
        // and the frame fills the window below the toolbar.
        const layout = await session.execute<Record<string, number>>(`
          const box = (selector) => document.querySelector(selector).getBoundingClientRect();
          const [toolbar, open, print, meta, frame] = [".toolbar", ".toolbar .primary", ".toolbar button:not(.primary)",
            ".meta", ".viewer"].map(box);
          return { open: open.left, print: print.left, metaLeft: meta.left, metaRight: meta.right,
            toolbarRight: toolbar.right, openTop: open.top, metaTop: meta.top, metaHeight: meta.height,
            openHeight: open.height, frameTop: frame.top, toolbarBottom: toolbar.bottom,
            frameBottom: frame.bottom, frameWidth: frame.width, innerWidth, innerHeight };`);
        assert.ok(layout["open"]! < layout["print"]! && layout["print"]! < layout["metaLeft"]!, JSON.stringify(layout));
        assert.ok(Math.abs(layout["toolbarRight"]! - 16 - layout["metaRight"]!) < 1, JSON.stringify(layout));
        assert.ok(
          Math.abs(layout["openTop"]! + layout["openHeight"]! / 2 - (layout["metaTop"]! + layout["metaHeight"]! / 2)) <
            1,
        );
        assert.ok(Math.abs(layout["frameTop"]! - layout["toolbarBottom"]!) < 1, JSON.stringify(layout));
        assert.deepEqual([layout["frameBottom"], layout["frameWidth"]], [layout["innerHeight"], layout["innerWidth"]]);

        // Exactly one start-up opening per page load, and only of the first path.
        assert.deepEqual([watch.opens(document), watch.opens(path("sample"))], [1, 0]);
        // The old page still shows the document until the new one replaces it:
        // a mark on the old window tells the two apart.
        await session.execute("window.__oldPage = true; location.reload()");
        await waitFor(
          "the reloaded page to show the document",
          async () =>
            (await session.execute<boolean>(`return !window.__oldPage && document.readyState === "complete"
            && !!document.querySelector("iframe.viewer")?.contentDocument?.querySelector("h1")`)) || undefined,
        );
        // The watcher hears of an open a little after the host made it.
        await waitFor("the watcher to see the second opening", async () => watch.opens(document) >= 2 || undefined);
        await answered(session);
        assert.deepEqual([watch.opens(document), watch.opens(path("sample"))], [2, 0]);
      });
    } finally {
      await watch.stop();
    }
  });

  const errorCases: { name: string; args: () => string[]; message: string }[] = [
    { name: "a path that names no file", args: () => [missingPath], message: OPEN_FAILED },
    { name: "a folder named like a document", args: () => [join(desktop.dir, "belgeler.vmd")], message: OPEN_FAILED },
    { name: "an invalid document", args: () => [path("invalid")], message: INVALID_MESSAGE },
  ];
  for (const row of errorCases) {
    test(`${row.name}: the error line below the open button alone`, { timeout: 60_000 }, async () => {
      await mkdir(join(desktop.dir, "belgeler.vmd"), { recursive: true });
      await withProgram(desktop, row.args(), async (session) => {
        await waitForContent(session, "p.error");
        assert.deepEqual(await shellSnapshot(session), errorShown(row.message));
      });
    });
  }

  test("no script runs in the document frame, whatever the document holds", { timeout: 60_000 }, async () => {
    await withProgram(desktop, [path("hostile")], async (session) => {
      await waitForContent(session, "iframe.viewer");
      // The frame's load event comes after its images' error events; one more turn of the
      // event loop lets anything queued behind it run too.
      await waitForWholeDocument(session);
      await session.executeAsync(`setTimeout(arguments[0], 0)`);
      const seen = await session.execute<Record<string, unknown>>(`
        const inner = document.querySelector("iframe.viewer").contentDocument;
        const all = [...inner.querySelectorAll("*")];
        return {
          ran: window.__vmdRan ?? null,
          innerRan: document.querySelector("iframe.viewer").contentWindow.__vmdRan ?? null,
          title: document.title,
          scripts: inner.querySelectorAll("script").length,
          handlers: all.flatMap((e) => e.getAttributeNames().filter((name) => name.startsWith("on"))),
          tags: [...new Set(all.map((e) => e.localName))].sort(),
          heading: inner.querySelector("h1").textContent,
          meta: document.querySelector(".meta").textContent,
          frameTitle: document.querySelector("iframe.viewer").title,
        };`);
      const title = "<script>parent.__vmdRan='title'</script> & <b>Başlık</b>";
      assert.deepEqual(seen, {
        ran: null,
        innerRan: null,
        title: "Ombrix",
        scripts: 0,
        handlers: [],
        tags: [
          "blockquote",
          "body",
          "cite",
          "div",
          "h1",
          "h2",
          "head",
          "header",
          "html",
          "meta",
          "p",
          "section",
          "span",
          "strong",
          "style",
          "table",
          "tbody",
          "td",
          "th",
          "thead",
          "title",
          "tr",
        ],
        heading: title,
        meta: `hostile.vmd · ${title}`,
        frameTitle: title,
      });

      // The sandbox holds even for a script placed in the frame directly.
      const direct = await session.executeAsync<unknown>(`
        const done = arguments[0];
        const frame = document.querySelector("iframe.viewer");
        frame.addEventListener("load", () => setTimeout(() => done(window.__vmdRan ?? null), 0), { once: true });
        frame.srcdoc = '<script>parent.__vmdRan = "srcdoc"<\\/script><img src=x onerror="parent.__vmdRan = 1">';`);
      assert.equal(direct, null);
    });
  });

  test(
    "a document that reaches for the host and its transfers gets nothing and runs nothing",
    { timeout: 60_000 },
    async () => {
      const openedBefore = (await desktop.openedBySystem()).length;
      await withProgram(desktop, [path("reach")], async (session) => {
        await waitForContent(session, "iframe.viewer");
        await waitForWholeDocument(session);
        await session.executeAsync(`setTimeout(arguments[0], 0)`);
        const seen = await session.execute<Record<string, unknown>>(`
        const inner = document.querySelector("iframe.viewer").contentDocument;
        return {
          ran: window.__vmdRan ?? null,
          url: location.href,
          title: document.title,
          // Nothing in the frame that loads, submits or leads anywhere.
          reaching: [...inner.querySelectorAll("iframe, img, meta[http-equiv], form, object, link, base, a, button")]
            .map((element) => element.localName),
        };`);
        assert.deepEqual(seen, { ran: null, url: "ombrix://app/index.html", title: "Ombrix", reaching: [] });

        // Script put into the frame directly cannot reach the host, a transfer or the top page either.
        const direct = await session.executeAsync<unknown>(`
        const done = arguments[0];
        const frame = document.querySelector("iframe.viewer");
        frame.addEventListener("load", () => setTimeout(() => done(window.__vmdRan ?? null), 0), { once: true });
        frame.srcdoc = '<script>parent.__vmdRan = "srcdoc";' +
          'parent.ombrixHost.send({ cmd: "dialog.message", args: { message: "çerçeve" } });' +
          'fetch("/transfer/00000000000000000000000000000000").then(() => { parent.__vmdRan = "fetched"; });' +
          'top.location = "/transfer/00000000000000000000000000000000";<\\/script>';`);
        assert.equal(direct, null);
        assert.equal(await session.url(), "ombrix://app/index.html");
        assert.deepEqual(await dialogWindows(desktop), [], "no dialog asked for");
      });
      assert.equal((await desktop.openedBySystem()).length, openedBefore, "nothing opened by the system");
    },
  );

  test(
    "the open button's file dialog: choosing opens or fails over what was shown, cancelling changes nothing",
    { timeout: 300_000 },
    async () => {
      const cancel = async (session: Session): Promise<void> => {
        await click(desktop, session, ".toolbar button.primary");
        await cancelDialog(desktop);
        await answered(session);
      };
      // A marker on the node shows that it was not drawn again.
      const mark = (session: Session, selector: string): Promise<unknown> =>
        session.execute(`document.querySelector(arguments[0]).__kept = true`, selector);
      const marked = (session: Session, selector: string): Promise<boolean> =>
        session.execute<boolean>(`return document.querySelector(arguments[0])?.__kept === true`, selector);

      await withProgram(desktop, [missingPath], async (session) => {
        await waitForContent(session, "p.error");
        const errorBefore = await shellSnapshot(session);
        await mark(session, "p.error");
        await cancel(session);
        assert.deepEqual(await shellSnapshot(session), errorBefore);
        assert.ok(await marked(session, "p.error"));

        await openThroughDialog(desktop, session, path("sample"));
        await waitForContent(session, "iframe.viewer");
        const readyShown = await shellSnapshot(session);
        assert.deepEqual(readyShown.toolbar, [
          OPEN_BUTTON,
          PRINT_BUTTON,
          { tag: "span", className: "meta", type: null, text: `sample.vmd · ${SAMPLE_TITLE}` },
        ]);
        await mark(session, "iframe.viewer");
        await cancel(session);
        assert.deepEqual(await shellSnapshot(session), readyShown);
        assert.ok(await marked(session, "iframe.viewer"));

        // A second document replaces the first, label and title included.
        await openThroughDialog(desktop, session, path("second"));
        await waitFor(
          "the second document",
          async () => (await shellSnapshot(session)).toolbar[2]?.text === `ikinci.vmd · ${MARKUP_TITLE}` || undefined,
        );
        assert.equal(await session.execute(`return document.querySelector("iframe.viewer").title`), MARKUP_TITLE);

        // A failed open replaces the document: no frame, no print button, no meta line.
        await openThroughDialog(desktop, session, path("invalid"));
        await waitForContent(session, "p.error");
        assert.deepEqual(await shellSnapshot(session), errorShown(INVALID_MESSAGE));
      });
    },
  );

  test(
    "file names: unusual ones open from the dialog, a path that is not UTF-8 ends in the error line",
    { timeout: 300_000 },
    async () => {
      const folder = await mkdtemp(join(desktop.dir, "adlar-"));
      const labels = [
        "boşluklu ve ğüşıöç İ.vmd",
        `tırnaklı ' ve ".vmd`,
        "-tireyle başlayan.vmd",
        // NAME_MAX is 255 bytes.
        `${"u".repeat(251)}.vmd`,
      ];
      for (const label of labels) await copyFile(path("second"), join(folder, label));
      // Linux file names are bytes; this folder's name is Latin-1, not UTF-8.
      const odd = join(folder, "bozuk");
      const latin1 = Buffer.concat([Buffer.from(`${odd}/caf`), Buffer.from([0xe9])]);
      await mkdir(latin1, { recursive: true });
      await copyFile(path("second"), Buffer.concat([latin1, Buffer.from("/belge.vmd")]));

      await withProgram(desktop, [], async (session) => {
        for (const label of labels) {
          await openThroughDialog(desktop, session, join(folder, label));
          await waitFor(
            `the document ${label}`,
            async () => (await shellSnapshot(session)).toolbar[2]?.text === `${label} · ${MARKUP_TITLE}` || undefined,
          );
        }
        await click(desktop, session, ".toolbar button.primary");
        await chooseOnlyFileBelow(desktop, odd);
        await waitForContent(session, "p.error");
        assert.deepEqual(await shellSnapshot(session), errorShown(OPEN_FAILED));
      });
    },
  );

  test(
    "the print button prints the document alone, through the engine's dialog, to PDF",
    { timeout: 120_000 },
    async () => {
      // The automation build: the button asks the frame's window to print, not the shell's.
      const button = await withProgram(desktop, [path("sample")], async (session) => {
        await waitForContent(session, "iframe.viewer");
        await waitForWholeDocument(session);
        await session.execute(`
        const frameWindow = document.querySelector("iframe.viewer").contentWindow;
        window.__printed = [];
        frameWindow.print = () => window.__printed.push("frame");
        window.print = () => window.__printed.push("shell");`);
        const centre = await centreOf(session, ".toolbar button:not(.primary)");
        await clickAt(desktop, centre);
        await waitFor(
          "the print request",
          async () => (await session.execute<string[]>("return window.__printed")).length > 0 || undefined,
        );
        assert.deepEqual(await session.execute("return window.__printed"), ["frame"]);
        return centre;
      });

      // WebKit ignores window.print() in a web view under automation, so the
      // dialog itself is driven in the program as users get it.
      const documents = join(String(desktop.env["HOME"]), "Belgeler");
      await access(PLAIN_BIN).catch(() => {
        throw new Error(`no program built without automation at ${PLAIN_BIN}: build one or set OMBRIX_PLAIN_BIN`);
      });
      const program = spawn(PLAIN_BIN, [path("sample")], { env: desktop.env, cwd: desktop.dir, stdio: "ignore" });
      try {
        // No session to ask: many colours stand for the page with its text.
        await waitForPainted(desktop, await mainWindow(desktop), join(desktop.dir, "painted.png"), {
          atLeast: 64,
          timeoutMs: 20_000,
        });
        await waitFor(
          "the print dialog",
          async () => {
            await clickAt(desktop, button);
            return dialogWindow(desktop, 5_000);
          },
          20_000,
        );
        await printToFile(desktop);
        const pdf = join(documents, "output.pdf");
        const text = await waitFor(
          "the PDF",
          async () => {
            const { stdout } = await run("pdftotext", ["-layout", pdf, "-"], { timeout: 10_000 });
            // The last block of the document: the file is complete.
            return stdout.includes("Elif Kaya") ? stdout : undefined;
          },
          30_000,
        );
        await copyFile(pdf, join(screenshotDir, "viewer-print.pdf"));
        const flat = text.replace(/\s+/g, " ");
        for (const expected of [
          SAMPLE_TITLE,
          "Yönetici özeti",
          "Aylara göre satış",
          "Hazırlayan: Satış Operasyonları",
        ]) {
          assert.ok(flat.includes(expected), expected);
        }
        // Neither the toolbar nor the file's own markup.
        for (const unexpected of [OPEN_TEXT, PRINT_TEXT, "sample.vmd ·", "Belge sürümü 1.0"]) {
          assert.ok(!flat.includes(unexpected), `printed: ${unexpected}`);
        }
      } finally {
        await stopProcess(program);
      }
    },
  );

  test("screenshots of idle, error and ready in the light and dark schemes", { timeout: 180_000 }, async () => {
    const states: { name: string; args: string[]; content: string }[] = [
      { name: "idle", args: [], content: "p:not(.error)" },
      { name: "error", args: [path("invalid")], content: "p.error" },
      { name: "ready", args: [path("sample")], content: "iframe.viewer" },
    ];
    const palette: Record<Scheme, string> = { light: "rgb(246, 247, 249)", dark: "rgb(18, 20, 24)" };
    try {
      for (const scheme of ["light", "dark"] as const) {
        await preferScheme(desktop, scheme);
        for (const state of states) {
          await withProgram(desktop, state.args, async (session) => {
            await waitForContent(session, state.content);
            if (state.name === "ready") await waitForWholeDocument(session);
            const colours = await session.execute<string[]>(`
              const inner = document.querySelector("iframe.viewer")?.contentDocument;
              return [getComputedStyle(document.body).backgroundColor,
                inner ? getComputedStyle(inner.body).backgroundColor : null].filter((c) => c !== null);`);
            // The shell and the document follow the same preference.
            for (const colour of colours) assert.equal(colour, palette[scheme], `${scheme} ${state.name}`);
            const file = join(screenshotDir, `viewer-${state.name}-${scheme}.png`);
            await waitForPainted(desktop, await mainWindow(desktop), file);
          });
        }
      }
    } finally {
      await preferScheme(desktop, "light");
    }
    const files = (await readdir(screenshotDir)).filter((name) => /^viewer-.*\.png$/.test(name)).sort();
    assert.deepEqual(files, [
      "viewer-error-dark.png",
      "viewer-error-light.png",
      "viewer-idle-dark.png",
      "viewer-idle-light.png",
      "viewer-ready-dark.png",
      "viewer-ready-light.png",
    ]);
  });
});
