// The viewer page in Chromium, the engine inside WebView2: served from the
// asset table's bytes and headers on a loopback origin, with the host's
// message channel answered by a stand-in and the real page transport and
// extension scripts placed into it as the Windows program places them.
//
//   OMBRIX_SERVED_PAGE_DUMP  the dump tool (default build/test/host/tools/served_page_dump)
//   CHROMIUM_SCREENSHOT_DIR  where the screenshots go (default build/chromium-screenshots)

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";

import { buildOpenResult } from "../../page/pipeline/index.ts";
import { waitFor } from "../harness/program.ts";
import { boundariesDocument, piecesBeforeEveryTag } from "../harness/piece-documents.ts";
import {
  BLOCKS_IN_FRAME,
  FRAME_AGAINST_PAGE,
  PIECES_AGAINST_PAGE,
  shellSnapshot,
  WATCH_ARRIVAL,
  WHOLE_DOCUMENT_IN_FRAME,
  type FrameAgainstPage,
  type ShellSnapshot as Snapshot,
} from "../harness/shell-snapshot.ts";
import { startChromium, type Chromium } from "./chromium.ts";
import { servePage, type ServedPage } from "./served-page.ts";
import { SENT_LOG, standInHostScript, type HostAnswers } from "./stand-in-host.ts";

const ROOT = resolve(import.meta.dirname, "../..");
const SCREENSHOT_DIR = process.env["CHROMIUM_SCREENSHOT_DIR"] ?? join(ROOT, "build/chromium-screenshots");

const POLICY_TEXT =
  "default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline'";
const OPEN_TEXT = ".vmd aç";
const PRINT_TEXT = "Yazdır / PDF";
const IDLE_HINT = "Ombrix — Vomad Document (.vmd) görüntüleyici. Dosya açın veya .vmd dosyasına çift tıklayın.";
const OPEN_FAILED = "Dosya açılamadı.";
const DIALOG_OPTIONS = { options: { multiple: false, filters: [{ name: "Vomad Document", extensions: ["vmd"] }] } };

const OPEN_BUTTON = { tag: "button", className: "primary", type: "button", text: OPEN_TEXT };
const PRINT_BUTTON = { tag: "button", className: "", type: "button", text: PRINT_TEXT };

// Windows paths, as the Windows host hands them to the page.
const FOLDER = "C:\\Users\\deneme\\Belgeler\\";
const DOCUMENTS = {
  sample: { path: `${FOLDER}sample.vmd`, source: "examples/sample.vmd" },
  invalid: { path: `${FOLDER}invalid.vmd`, source: "examples/invalid.vmd" },
  hostile: { path: `${FOLDER}hostile.vmd`, source: "e2e/fixtures/hostile.vmd" },
  reach: { path: `${FOLDER}reach-host.vmd`, source: "e2e/fixtures/reach-host.vmd" },
  // Markup in the file name reaches the label as text.
  breakout: {
    path: `${FOLDER}<img src=x onerror=top.__vmdRan='label'>.vmd`,
    source: "e2e/fixtures/shell-breakout.vmd",
  },
} as const;
type DocumentName = keyof typeof DOCUMENTS;
const MISSING_PATH = `${FOLDER}yok.vmd`;

const LIGHT = { bg: "#f6f7f9", rgb: "rgb(246, 247, 249)" };
const AXE_SOURCE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const DARK = { bg: "#121418", rgb: "rgb(18, 20, 24)" };

describe("the viewer page in Chromium", { timeout: 110_000 }, () => {
  let page: ServedPage;
  let chromium: Chromium;
  const texts = {} as Record<DocumentName, string>;

  before(async () => {
    await mkdir(SCREENSHOT_DIR, { recursive: true });
    for (const [name, { source }] of Object.entries(DOCUMENTS))
      texts[name as DocumentName] = await readFile(join(ROOT, source), "utf8");
    page = await servePage();
    chromium = await startChromium();
  });

  after(async () => {
    await chromium?.stop();
    await page?.stop();
    console.log(`screenshots: ${SCREENSHOT_DIR}`);
  });

  const files = (...names: DocumentName[]): Record<string, string> =>
    Object.fromEntries(names.map((name) => [DOCUMENTS[name].path, texts[name]]));

  /** Loads the host page with the stand-in answering `answers`, as the program's window would. */
  async function load(answers: HostAnswers, ...watchers: string[]): Promise<void> {
    await chromium.setDocumentScripts([standInHostScript(answers), ...page.documentScripts, ...watchers]);
    await chromium.navigate(`${page.origin}/index.html`);
    await waitFor(
      "the shell to be drawn",
      async () =>
        (await chromium.session.execute<boolean>(
          `return document.readyState === "complete" && document.querySelector("#root > .shell") !== null`,
        )) || undefined,
    );
  }

  const sent = (): Promise<{ cmd: string; args: unknown }[]> =>
    chromium.session.execute(`return window[arguments[0]]`, SENT_LOG);

  // The stand-in answers in order, so once a request of our own comes back
  // every answer sent to the page before it has been handled.
  async function answered(): Promise<void> {
    const before = await sent();
    await chromium.session.executeAsync(
      `const done = arguments[0]; window.ombrixHost.send({ cmd: "cli_open_paths", args: {} }).then(done, done);`,
    );
    await chromium.session.execute(`window[arguments[0]].splice(arguments[1])`, SENT_LOG, before.length);
  }

  const snapshot = (): Promise<Snapshot> => shellSnapshot(chromium.session);

  const waitForShellChild = (selector: string): Promise<true> =>
    waitFor(
      `the shell to show ${selector}`,
      async () =>
        (await chromium.session.execute<boolean>(
          `return document.querySelector(".shell > " + arguments[0]) !== null`,
          selector,
        )) || undefined,
    );

  /** The whole document in the frame, then two animation frames: painted. */
  async function waitForFrame(): Promise<void> {
    await waitFor(
      "the whole document in the frame",
      async () => (await chromium.session.execute<boolean>(WHOLE_DOCUMENT_IN_FRAME)) || undefined,
    );
    await chromium.session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
  }

  async function screenshot(name: string): Promise<void> {
    await writeFile(join(SCREENSHOT_DIR, `${name}.png`), await chromium.session.screenshot());
  }

  function readyView(label: string, title: string): Snapshot {
    const meta = `${label} · ${title}`;
    return {
      shell: [
        { tag: "header", className: "toolbar", text: `${OPEN_TEXT}${PRINT_TEXT}${meta}` },
        { tag: "iframe", className: "viewer", text: "" },
      ],
      toolbar: [OPEN_BUTTON, PRINT_BUTTON, { tag: "span", className: "meta", type: null, text: meta }],
    };
  }

  function errorView(message: string): Snapshot {
    return {
      shell: [
        { tag: "header", className: "toolbar", text: OPEN_TEXT },
        { tag: "p", className: "error", text: message },
      ],
      toolbar: [OPEN_BUTTON],
    };
  }

  test("the served page: the asset table's bytes and headers, the policy with the page script's hash", async () => {
    const script = page.assets.find((asset) => asset.key.endsWith(".js"));
    assert.ok(script !== undefined);
    const hash = createHash("sha256").update(script.bytes).digest("base64");
    for (const asset of page.assets) {
      const response = await fetch(`${page.origin}${asset.key}`);
      assert.equal(response.status, 200, asset.key);
      assert.deepEqual(Buffer.from(await response.arrayBuffer()), asset.bytes, asset.key);
      assert.equal(response.headers.get("content-type"), asset.contentType, asset.key);
      const policy = asset.key === "/index.html" ? `${POLICY_TEXT} 'sha256-${hash}'` : null;
      assert.equal(response.headers.get("content-security-policy"), policy, asset.key);
    }
    assert.deepEqual(
      page.assets.map((asset) => asset.key).sort(),
      ["/index.html", script.key, page.assets.find((asset) => asset.key.endsWith(".css"))?.key].sort(),
    );
    const html = page.assets.find((asset) => asset.key === "/index.html")?.bytes.toString("utf8") ?? "";
    assert.match(html, new RegExp(`<script type="module" crossorigin src="${script.key}"></script>`));
    // Keys match exactly; the page asks for nothing else.
    for (const key of ["/", "/INDEX.HTML", "/assets/missing.js", "/index.html/"])
      assert.equal((await fetch(`${page.origin}${key}`)).status, 404, key);
  });

  test("idle: only the open button and the hint, one command-line request, nothing inline runs", async () => {
    await load({ cliPaths: [], files: {} });
    await answered();
    assert.deepEqual(await snapshot(), {
      shell: [
        { tag: "header", className: "toolbar", text: OPEN_TEXT },
        { tag: "p", className: "", text: IDLE_HINT },
      ],
      toolbar: [OPEN_BUTTON],
    });
    assert.deepEqual(await sent(), [{ cmd: "cli_open_paths", args: {} }]);
    // The transport is in place, fixed, and the extensions' scripts ran on it.
    assert.deepEqual(
      await chromium.session.execute(`
        const slot = Object.getOwnPropertyDescriptor(window, "ombrixHost");
        return { writable: slot.writable, configurable: slot.configurable, frozen: Object.isFrozen(slot.value),
          alert: window.alert.toString().includes("message(String(text))") };`),
      { writable: false, configurable: false, frozen: true, alert: true },
    );
    // The page script ran under the policy; an inline script inserted now
    // is refused, and the engine says so.
    assert.deepEqual(
      await chromium.session.executeAsync(`
        const done = arguments[0];
        document.addEventListener("securitypolicyviolation", (event) =>
          done({ ran: window.__inlineRan === true, directive: event.effectiveDirective }), { once: true });
        const script = document.createElement("script");
        script.textContent = "window.__inlineRan = true";
        document.head.append(script);`),
      { ran: false, directive: "script-src-elem" },
    );
    await screenshot("idle");
  });

  test("a document from the command line: toolbar, meta line, sandboxed frame, light and dark together", async () => {
    const { path } = DOCUMENTS.sample;
    const expected = buildOpenResult(texts.sample, "sample.vmd");
    assert.equal(expected.status, "ready");
    const title = expected.manifest?.title ?? "";
    // Only the first path is opened.
    await load({ cliPaths: [path, DOCUMENTS.invalid.path], files: files("sample", "invalid") });
    await waitForShellChild("iframe.viewer");
    await waitForFrame();
    assert.deepEqual(await snapshot(), readyView("sample.vmd", title));
    assert.deepEqual(await sent(), [
      { cmd: "cli_open_paths", args: {} },
      { cmd: "read_text_file", args: { path } },
    ]);
    const frame = await chromium.session.execute<Record<string, unknown>>(`
      const frame = document.querySelector("iframe.viewer");
      return { attributes: frame.getAttributeNames().sort(), sandbox: frame.getAttribute("sandbox"),
        title: frame.getAttribute("title"), heading: frame.contentDocument.querySelector("h1.vmd-title").textContent };`);
    assert.deepEqual(frame, {
      attributes: ["class", "sandbox", "title"],
      sandbox: "allow-same-origin allow-modals",
      title,
      heading: title,
    });
    const against = await chromium.session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, expected.html);
    assert.equal(against.firstDifference, -1, "the frame holds the composed page, parsed as a whole");

    const colours = (): Promise<Record<string, string>> =>
      chromium.session.execute(`
        const inner = document.querySelector("iframe.viewer").contentDocument;
        return { bg: getComputedStyle(document.documentElement).getPropertyValue("--bg").trim(),
          shell: getComputedStyle(document.body).backgroundColor,
          frame: getComputedStyle(inner.body).backgroundColor,
          sameDocuments: window.__loadMark === inner && inner.__loadMark === true };`);
    // Marks on both documents show afterwards that neither was loaded again.
    await chromium.session.execute(`
      const inner = document.querySelector("iframe.viewer").contentDocument;
      inner.__loadMark = true;
      window.__loadMark = inner;`);
    assert.deepEqual(await colours(), { bg: LIGHT.bg, shell: LIGHT.rgb, frame: LIGHT.rgb, sameDocuments: true });
    await screenshot("document-light");
    try {
      await chromium.preferScheme("dark");
      const dark = await waitFor("the dark scheme", async () => {
        const now = await colours();
        return now["shell"] === DARK.rgb ? now : undefined;
      });
      assert.deepEqual(dark, { bg: DARK.bg, shell: DARK.rgb, frame: DARK.rgb, sameDocuments: true });
      await chromium.session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
      await screenshot("document-dark");
    } finally {
      await chromium.preferScheme("light");
    }
  });

  test("the open button: a closed dialog keeps the document, an invalid document replaces it", async () => {
    const expected = buildOpenResult(texts.invalid, "invalid.vmd");
    assert.equal(expected.status, "error");
    await load({
      cliPaths: [DOCUMENTS.sample.path],
      files: files("sample", "invalid"),
      dialog: [null, DOCUMENTS.invalid.path],
    });
    await waitForShellChild("iframe.viewer");
    const shown = await snapshot();
    const openButton = await chromium.session.findElement(".toolbar button.primary");

    await chromium.session.click(openButton);
    await waitFor(
      "the dialog request",
      async () => (await sent()).some((message) => message.cmd === "dialog.open") || undefined,
    );
    await answered();
    assert.deepEqual(await snapshot(), shown);

    await chromium.session.click(openButton);
    await waitForShellChild("p.error");
    assert.deepEqual(await snapshot(), errorView(expected.message ?? ""));
    assert.deepEqual((await sent()).slice(2), [
      { cmd: "dialog.open", args: DIALOG_OPTIONS },
      { cmd: "dialog.open", args: DIALOG_OPTIONS },
      { cmd: "read_text_file", args: { path: DOCUMENTS.invalid.path } },
    ]);
  });

  test("a missing file on the command line: the error line, never the host's text", async () => {
    await load({ cliPaths: [MISSING_PATH], files: files("sample") });
    await waitForShellChild("p.error");
    assert.deepEqual(await snapshot(), errorView(OPEN_FAILED));
    await screenshot("error");
  });

  // The host's long answers: a token in the reply, the text fetched once from
  // the page's own origin by the transport, which hands the caller the same
  // record as for a short one.
  test("a long text comes as a transfer: fetched once, byte for byte, and a missing one fails the open", async () => {
    const path = `${FOLDER}uzun.vmd`;
    // A byte-order mark, CR LF, NUL, control characters and text beyond the BMP must all arrive as stored.
    const text = `\ufeff${texts.sample}\r\n<!-- \u0000\u0001${"\u0002".repeat(1 << 20)} ç 📄 -->\r\n`;
    const bytes = Buffer.from(text, "utf8");
    const expected = buildOpenResult(text, "uzun.vmd");
    assert.equal(expected.status, "ready");
    page.holdTransfer("t-open", bytes);
    page.holdTransfer("t-again", bytes);
    await load({ cliPaths: [path], files: {}, transfers: { [path]: ["t-open", "t-again", "t-gone"] } });
    await waitForShellChild("iframe.viewer");
    await waitForFrame();
    assert.deepEqual(await snapshot(), readyView("uzun.vmd", expected.manifest?.title ?? ""));

    const read = (): Promise<{ ok: boolean; error?: unknown; length?: number; sha256?: string; members?: string[] }> =>
      chromium.session.executeAsync(
        `const [path, done] = arguments;
        window.ombrixHost.send({ cmd: "read_text_file", args: { path } }).then(async (reply) => {
          if (reply.ok !== true) return done(reply);
          const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(reply.value));
          done({ ok: true, length: reply.value.length, members: Object.keys(reply).sort(),
            sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, "0")).join("") });
        }, (failure) => done({ ok: false, error: String(failure) }));`,
        path,
      );
    assert.deepEqual(await read(), {
      ok: true,
      length: text.length,
      sha256: createHash("sha256").update(bytes).digest("hex"),
      // The caller gets the record a short text comes in.
      members: ["ok", "value"],
    });
    // A token the host no longer holds: a failure record, never a wait.
    assert.deepEqual(await read(), { ok: false, error: "the answer's text could not be fetched from the host" });
    assert.deepEqual(page.transferRequests.slice(-3), [
      { token: "t-open", status: 200 },
      { token: "t-again", status: 200 },
      { token: "t-gone", status: 404 },
    ]);

    // An open whose transfer cannot be fetched ends on the error line.
    await load({ cliPaths: [path], files: {}, transfers: { [path]: ["t-never-held"] } });
    await waitForShellChild("p.error");
    assert.deepEqual(await snapshot(), errorView(OPEN_FAILED));
    assert.deepEqual(page.transferRequests.at(-1), { token: "t-never-held", status: 404 });
  });

  for (const name of ["hostile", "breakout", "reach"] as const) {
    test(`${name}: the document's markup and scripts never run, in the frame or in the shell`, async () => {
      const { path } = DOCUMENTS[name];
      const label = path.slice(FOLDER.length);
      const expected = buildOpenResult(texts[name], label);
      assert.equal(expected.status, "ready");
      const title = expected.manifest?.title ?? "";
      await load({ cliPaths: [path], files: files(name) });
      await waitForShellChild("iframe.viewer");
      await waitForFrame();
      // Label and title shown as the texts they are.
      assert.deepEqual(await snapshot(), readyView(label, title));
      const state = (): Promise<Record<string, unknown>> =>
        chromium.session.execute(`
          const frame = document.querySelector("iframe.viewer");
          const inner = frame.contentDocument;
          return { shell: window.__vmdRan ?? null, frame: frame.contentWindow.__vmdRan ?? null,
            frameTitle: frame.getAttribute("title"), title: document.title,
            active: [...inner.querySelectorAll(
              "script, iframe, frame, object, embed, img, svg, a, form, base, link, meta[http-equiv]")].length,
            handlers: [...inner.querySelectorAll("*")].flatMap((e) => e.getAttributeNames())
              .filter((a) => a.startsWith("on")).length };`);
      assert.deepEqual(await state(), {
        shell: null,
        frame: null,
        frameTitle: title,
        title: "Ombrix",
        active: 0,
        handlers: 0,
      });

      // Even markup written into the frame afterwards runs nothing: the
      // sandbox has no allow-scripts. The shell page sees the image fail,
      // after the frame's own handler would have run.
      const failed = await chromium.session.executeAsync<string>(`
        const done = arguments[0];
        const frame = document.querySelector("iframe.viewer");
        frame.addEventListener("load", () => {
          const image = frame.contentDocument.querySelector("img");
          if (image === null) return done("no image in the written frame");
          image.addEventListener("error", () => done("failed"), { once: true });
          if (image.complete) done("failed");
        }, { once: true });
        frame.srcdoc = '<p>yazıldı</p><script>top.__vmdRan = "srcdoc"; window.__vmdRan = "srcdoc"</scr' + 'ipt>'
          + '<img src="/olmayan.png" onerror="top.__vmdRan = \\'srcdoc image\\'">';`);
      assert.equal(failed, "failed");
      assert.deepEqual(
        await chromium.session.execute(
          `return [window.__vmdRan ?? null, document.querySelector("iframe.viewer").contentWindow.__vmdRan ?? null]`,
        ),
        [null, null],
      );
    });
  }

  test("a document reaching for the host and a transfer gets nothing; a reply meant for another document settles nothing", async () => {
    const { path } = DOCUMENTS.reach;
    // A live token: what a frame that ran script would be after.
    page.holdTransfer("t-live", Buffer.from("gizli", "utf8"));
    const fetched = page.transferRequests.length;
    await load({ cliPaths: [path], files: files("reach") });
    await waitForShellChild("iframe.viewer");
    await waitForFrame();
    await chromium.session.executeAsync(`
      const done = arguments[0];
      const frame = document.querySelector("iframe.viewer");
      frame.addEventListener("load", () => setTimeout(done, 0), { once: true });
      frame.srcdoc = '<script>parent.ombrixHost.send({ cmd: "read_text_file", args: { path: "win.ini" } });'
        + 'parent.chrome.webview.postMessage({ id: 99, cmd: "opener.open_url", args: { url: "https://example.org/" } });'
        + 'fetch("/transfer/t-live"); top.location = "/transfer/t-live";</scr' + 'ipt>';`);
    await answered();
    assert.deepEqual(await sent(), [
      { cmd: "cli_open_paths", args: {} },
      { cmd: "read_text_file", args: { path } },
    ]);
    assert.equal(page.transferRequests.length, fetched, "no transfer fetched");
    assert.equal(await chromium.session.execute(`return location.pathname`), "/index.html");

    // Ids start again in each document: a late reply for an earlier one
    // (here every id the page could be waiting on) must not settle this one's request.
    const reply = await chromium.session.executeAsync<unknown>(`
      const done = arguments[0];
      window.ombrixHost.send({ cmd: "dialog.open", args: {} }).then(done, (failure) => done(String(failure)));
      for (let id = 0; id < 50; id++)
        window.chrome.webview.dispatchEvent(new MessageEvent("message", { data: { id, ok: true, value: "eski belge" } }));`);
    assert.deepEqual(reply, { ok: true, value: null });
  });

  /** The element that has the page's focus, in words; the frame counts as one element. */
  const focused = (): Promise<string> =>
    chromium.session.execute<string>(`
      const active = document.activeElement;
      if (active === null || active === document.body) return "body";
      if (active.matches(".toolbar button.primary")) return "open button";
      return active.tagName.toLowerCase() + (active.className ? "." + active.className : "");`);

  /** What a screen reader would say: each live region of the shell with its text. */
  const announced = (): Promise<string[]> =>
    chromium.session.execute<string[]>(`
      return [...document.querySelectorAll("[role=status], [role=alert]")]
        .map((region) => region.getAttribute("role") + ": " + region.textContent);`);

  test("after each way an open ends: the focus stays on the open button, the live regions say the outcome", async () => {
    const sampleTitle = buildOpenResult(texts.sample, "sample.vmd").manifest?.title ?? "";
    const invalid = buildOpenResult(texts.invalid, "invalid.vmd").message ?? "";
    const rows = [
      { ending: "dialog cancelled", focused: "open button", announced: [`status: sample.vmd · ${sampleTitle}`] },
      {
        ending: "document opened",
        focused: "open button",
        announced: [`status: hostile.vmd · ${buildOpenResult(texts.hostile, "hostile.vmd").manifest?.title ?? ""}`],
      },
      { ending: "missing file", focused: "open button", announced: [`alert: ${OPEN_FAILED}`] },
      { ending: "invalid document", focused: "open button", announced: [`alert: ${invalid}`] },
    ];
    await load({
      cliPaths: [DOCUMENTS.sample.path],
      files: files("sample", "hostile", "invalid"),
      dialog: [null, DOCUMENTS.hostile.path, MISSING_PATH, DOCUMENTS.invalid.path],
    });
    await waitForShellChild("iframe.viewer");
    const openButton = await chromium.session.findElement(".toolbar button.primary");
    const seen = [];
    for (const row of rows) {
      const before = JSON.stringify(await announced());
      await chromium.session.click(openButton);
      await answered();
      if (row.ending !== "dialog cancelled")
        await waitFor(
          `the outcome of ${row.ending}`,
          async () => JSON.stringify(await announced()) !== before || undefined,
        );
      seen.push({ ending: row.ending, focused: await focused(), announced: await announced() });
    }
    assert.deepEqual(seen, rows);
  });

  test("tabbing into the document frame shows a focus ring in the accent colour, light and dark", async () => {
    await load({ cliPaths: [DOCUMENTS.sample.path], files: files("sample") });
    await waitForShellChild("iframe.viewer");
    await waitForFrame();
    const ring = (): Promise<Record<string, string>> =>
      chromium.session.execute(`
        const style = getComputedStyle(document.querySelector("iframe.viewer"));
        return { focused: document.activeElement.className, outline: style.outlineStyle + " " + style.outlineWidth,
          colour: style.outlineColor };`);
    const tab = async (): Promise<void> => {
      for (const type of ["rawKeyDown", "keyUp"])
        await chromium.cdp("Input.dispatchKeyEvent", { type, key: "Tab", code: "Tab", windowsVirtualKeyCode: 9 });
    };
    // Open button, print button, then the frame.
    await chromium.session.execute(`document.querySelector(".toolbar button.primary").focus()`);
    await tab();
    await tab();
    try {
      for (const [scheme, accent] of [
        ["light", "rgb(11, 92, 171)"],
        ["dark", "rgb(91, 164, 255)"],
      ] as const) {
        await chromium.preferScheme(scheme);
        await waitFor(`the ${scheme} ring`, async () => ((await ring())["colour"] === accent ? true : undefined));
        assert.deepEqual(await ring(), { focused: "viewer", outline: "solid 2px", colour: accent });
        await chromium.session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
        await screenshot(`focus-ring-${scheme}`);
      }
      // Back in the shell, the ring goes.
      await chromium.session.execute(`document.querySelector(".toolbar button.primary").focus()`);
      const { colour: _, ...after } = await ring();
      assert.deepEqual(after, { focused: "primary", outline: "none 3px" });
    } finally {
      await chromium.preferScheme("light");
    }
  });

  test("a long document arrives in pieces: its top shown while the frame is busy, then the page parsed at once", async () => {
    const path = `${FOLDER}parçalar.vmd`;
    const text = boundariesDocument(40);
    const expected = buildOpenResult(text, "parçalar.vmd");
    assert.equal(expected.status, "ready");
    await load({ cliPaths: [path], files: { [path]: text } }, WATCH_ARRIVAL);
    await waitForFrame();
    const against = await chromium.session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, expected.html);
    assert.equal(against.firstDifference, -1, "the frame holds the composed page, parsed as a whole");
    const whileBusy = await chromium.session.execute<number[]>("return window.__arrival");
    assert.ok(whileBusy.length > 0, "the title was shown while the rest arrived");
    assert.ok(whileBusy[0]! < (await chromium.session.execute<number>(BLOCKS_IN_FRAME)), whileBusy.join(" "));

    // This engine's parser makes the same document of pieces cut before any tag.
    const { page: small, pieces } = piecesBeforeEveryTag();
    const written = await chromium.session.execute<FrameAgainstPage>(PIECES_AGAINST_PAGE, pieces, small);
    assert.equal(written.firstDifference, -1, `${pieces.length} pieces`);
  });

  test("printing in the dark scheme: the document takes its light palette on paper, and the frame keeps its bytes", async () => {
    await load({ cliPaths: [DOCUMENTS.sample.path], files: files("sample") });
    await waitForShellChild("iframe.viewer");
    await waitForFrame();
    const colours = (): Promise<Record<string, string>> =>
      chromium.session.execute(`
        const inner = document.querySelector("iframe.viewer").contentDocument;
        return { text: getComputedStyle(inner.querySelector("h1")).color,
          paper: getComputedStyle(inner.body).backgroundColor };`);
    const expected = buildOpenResult(texts.sample, "sample.vmd").html;
    try {
      await chromium.preferScheme("dark");
      await chromium.cdp("Emulation.setEmulatedMedia", {
        media: "print",
        features: [{ name: "prefers-color-scheme", value: "dark" }],
      });
      const unprinted = await colours();
      assert.deepEqual(unprinted, { text: "rgb(238, 240, 244)", paper: DARK.rgb }, "dark before the print action");
      // The print button's action, with the engine's dialog left out.
      await chromium.session.execute(`
        window.__printed = 0;
        document.querySelector("iframe.viewer").contentWindow.print = () => window.__printed++;
        window.ombrixShortcuts.print();`);
      assert.equal(await chromium.session.execute("return window.__printed"), 1);
      assert.deepEqual(await colours(), { text: "rgb(26, 29, 35)", paper: LIGHT.rgb });
      await chromium.session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
      await screenshot("print-media-dark");
      const against = await chromium.session.execute<FrameAgainstPage>(FRAME_AGAINST_PAGE, expected);
      assert.equal(against.firstDifference, -1, "the print style stands beside the composed page");
      // On screen the document stays dark.
      await chromium.cdp("Emulation.setEmulatedMedia", {
        media: "",
        features: [{ name: "prefers-color-scheme", value: "dark" }],
      });
      assert.deepEqual(await colours(), unprinted);
    } finally {
      await chromium.cdp("Emulation.setEmulatedMedia", { media: "", features: [] });
      await chromium.preferScheme("light");
    }
  });

  test("axe-core: no serious or critical violation in the light scheme, idle, document and error", async () => {
    const axeSource = await readFile(AXE_SOURCE, "utf8");
    type Finding = { id: string; impact: string; nodes: number };
    const audit = async (): Promise<{ shell: Finding[]; frame: Finding[] }> => {
      // Placed through the driver, as the page's policy would refuse it inline.
      await chromium.session.execute(`if (!window.axe) (0, eval)(arguments[0]);`, axeSource);
      const run = `axe.run(document, { iframes: false, resultTypes: ["violations"] }).then((result) =>
        result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length })))`;
      const shell = await chromium.session.executeAsync<Finding[]>(`${run}.then(arguments[0])`);
      // The frame runs no script of its own: axe goes into a world of the
      // test's, beside the frame's document, through the DevTools protocol.
      const { frameTree } = await chromium.cdp<{ frameTree: { childFrames?: { frame: { id: string } }[] } }>(
        "Page.getFrameTree",
      );
      const frameId = frameTree.childFrames?.[0]?.frame.id;
      if (frameId === undefined) return { shell, frame: [] };
      const { executionContextId } = await chromium.cdp<{ executionContextId: number }>("Page.createIsolatedWorld", {
        frameId,
        worldName: "axe",
        grantUniveralAccess: false,
      });
      const evaluate = async (expression: string): Promise<unknown> => {
        const answer = await chromium.cdp<{ result: { value?: unknown }; exceptionDetails?: unknown }>(
          "Runtime.evaluate",
          { expression, contextId: executionContextId, awaitPromise: true, returnByValue: true },
        );
        if (answer.exceptionDetails !== undefined) throw new Error(JSON.stringify(answer.exceptionDetails));
        return answer.result.value;
      };
      // Timers never fire in a document that may run no script; axe only
      // needs its steps taken in turn.
      await evaluate(`window.setTimeout = (fn, _ms, ...args) => { queueMicrotask(() => fn(...args)); return 0; };
        window.clearTimeout = () => undefined;`);
      await evaluate(axeSource);
      return { shell, frame: (await evaluate(run)) as Finding[] };
    };
    const states: { name: string; answers: HostAnswers; shows: string }[] = [
      { name: "idle", answers: { cliPaths: [], files: {} }, shows: "p" },
      {
        name: "document",
        answers: { cliPaths: [DOCUMENTS.sample.path], files: files("sample") },
        shows: "iframe.viewer",
      },
      { name: "error", answers: { cliPaths: [DOCUMENTS.invalid.path], files: files("invalid") }, shows: "p.error" },
    ];
    const report: Record<string, unknown> = {};
    try {
      for (const scheme of ["light", "dark"] as const) {
        await chromium.preferScheme(scheme);
        for (const state of states) {
          await load(state.answers);
          await waitForShellChild(state.shows);
          if (state.name === "document") await waitForFrame();
          const found = await audit();
          report[`${state.name} ${scheme}`] = found;
          if (scheme === "light") {
            const grave = [...found.shell, ...found.frame].filter(
              (f) => f.impact === "serious" || f.impact === "critical",
            );
            assert.deepEqual(grave, [], `${state.name}: ${JSON.stringify(found)}`);
          }
        }
      }
    } finally {
      await chromium.preferScheme("light");
      console.log(`axe-core findings: ${JSON.stringify(report)}`);
    }
  });
});
