// The engine's web process dies; the viewer does not. Killed once, the same
// window loads the viewer again and shows the command line's document as
// before. Killed again at once, the window says so and the program stays,
// with no further attempts. The WebDriver session ends with the web process,
// so the window is watched on the screen and on the accessibility bus, the
// document's reads through inotify and the processes through /proc.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { accessibleTree, findAccessible } from "./harness/accessibility.ts";
import { startDesktop, type Desktop } from "./harness/desktop.ts";
import { waitForPainted } from "./harness/painted.ts";
import { descendantsNamed, isAlive, windowPid } from "./harness/processes.ts";
import { startProgram, waitFor, WM_CLASS } from "./harness/program.ts";
import { watchOpens } from "./viewer-support.ts";
import type { Session } from "./harness/webdriver.ts";
import { pixelsUnlike, programWindows, windowScreenshot, type X11Window } from "./harness/x11.ts";

const run = promisify(execFile);
const WEB_PROCESS = "WebKitWebProcess";
const TOOLBAR_HEIGHT = 56;
const RECOVERY_TIMEOUT_MS = 60_000;
const LASTING_FAILURE = "Görüntüleyici beklenmedik biçimde kapandı ve yeniden açılamadı.";

interface Running {
  readonly session: Session;
  readonly window: X11Window;
  readonly pid: number;
}

async function image(args: string[]): Promise<string> {
  return (await run("convert", args, { timeout: 10_000 })).stdout;
}

describe("web process recovery", { timeout: 240_000 }, () => {
  let desktop: Desktop;
  let documentPath: string;

  before(async () => {
    desktop = await startDesktop();
    documentPath = join(desktop.dir, "sample.vmd");
    await copyFile(new URL("../examples/sample.vmd", import.meta.url), documentPath);
  });

  after(async () => {
    await desktop?.stop();
  });

  let shots = 0;
  type Picture = { toolbar: string; content: string };

  /** A picture of the window cut into the toolbar and the rest scaled down (which evens out anti-aliasing). */
  async function cut(window: X11Window, file: string): Promise<Picture> {
    const base = file.replace(/\.png$/, "");
    const { width, height } = window;
    await image([file, "-crop", `${width}x${TOOLBAR_HEIGHT}+0+0`, "+repage", `${base}-toolbar.png`]);
    await image([
      file,
      "-crop",
      `${width}x${height - TOOLBAR_HEIGHT}+0+${TOOLBAR_HEIGHT}`,
      "+repage",
      "-scale",
      "12.5%",
      `${base}-content.png`,
    ]);
    return { toolbar: `${base}-toolbar.png`, content: `${base}-content.png` };
  }

  /** The window's area of the screen now. */
  async function windowPicture(window: X11Window): Promise<Picture> {
    const file = join(desktop.dir, `window-${++shots}.png`);
    await windowScreenshot(desktop, window, file);
    return cut(window, file);
  }

  /** The window's area of the screen once it is painted. */
  async function paintedPicture(window: X11Window): Promise<Picture> {
    const file = join(desktop.dir, `window-${++shots}.png`);
    await waitForPainted(desktop, window, file);
    return cut(window, file);
  }

  async function samePicture(a: Picture, b: Picture) {
    // Beyond a trace (10 %), a handful of pixels may differ: the scroll bar's indicator fades on its own time.
    const differing = (x: string, y: string) => pixelsUnlike(desktop, x, y, 10);
    return (await differing(a.toolbar, b.toolbar)) <= 50 && (await differing(a.content, b.content)) <= 50;
  }

  async function startWithDocument(): Promise<Running> {
    const session = await startProgram(desktop, [documentPath]);
    await waitFor(
      "the document in its frame",
      async () =>
        (await session.execute<boolean>(
          `return !!document.querySelector("iframe.viewer")?.contentDocument?.querySelector("h1")`,
        )) || undefined,
    );
    const [window] = await programWindows(desktop, WM_CLASS);
    assert.ok(window !== undefined);
    return { session, window, pid: await windowPid(desktop, window.id) };
  }

  async function webProcess(running: Running, other?: number): Promise<number> {
    return waitFor(
      "a web process",
      async () => (await descendantsNamed(running.pid, WEB_PROCESS)).find((pid) => pid !== other),
      RECOVERY_TIMEOUT_MS,
    );
  }

  /** Kills the web process; the new one's id, once its page has opened the document again and shows it as before. */
  async function killAndWatchReload(running: Running, before: Picture): Promise<number> {
    const first = await webProcess(running);
    const opens = await watchOpens([documentPath]);
    try {
      process.kill(first, "SIGKILL");
      const second = await webProcess(running, first);
      // The reloaded page opens the command line's document again: the host reads it once more.
      await waitFor(
        "the reloaded page to read the document",
        async () => opens.opens(documentPath) === 1 || undefined,
        RECOVERY_TIMEOUT_MS,
      );
      await waitFor(
        "the document to come back",
        async () => (await samePicture(before, await windowPicture(running.window))) || undefined,
        RECOVERY_TIMEOUT_MS,
      );
      assert.equal(opens.opens(documentPath), 1);
      return second;
    } finally {
      await opens.stop();
    }
  }

  async function end(running: Running): Promise<void> {
    await running.session.delete().catch(() => undefined);
    if (await isAlive(running.pid)) process.kill(running.pid, "SIGTERM");
    await waitFor("the program to end", async () => ((await isAlive(running.pid)) ? undefined : true));
  }

  // One run: the second kill must come while the reloaded page is young, and
  // only after its process has started for good (the engine cannot survive
  // losing a web process it is still launching).
  test("killed once, the window shows the document again; killed again at once, it says so", async () => {
    const running = await startWithDocument();
    try {
      const before = await paintedPicture(running.window);
      const second = await killAndWatchReload(running, before);
      assert.ok(await isAlive(running.pid));
      assert.deepEqual(
        (await programWindows(desktop, WM_CLASS)).map((window) => window.id),
        [running.window.id],
      );

      process.kill(second, "SIGKILL");
      // The window holds the message, read as a screen reader reads it, in place of the page.
      const shown = await waitFor(
        "the failure to show",
        async () => {
          const tree = await accessibleTree(desktop);
          return findAccessible(tree, (node) => node.name === LASTING_FAILURE) ? tree : undefined;
        },
        RECOVERY_TIMEOUT_MS,
      );
      const window = findAccessible(shown, (node) => node.role === "window" || node.role === "frame");
      assert.deepEqual(
        window?.children.map((node) => [node.role, node.name]),
        [["label", LASTING_FAILURE]],
      );
      // Drawn, not only present: the page's toolbar and its blue button are gone from the screen.
      const picture = await windowPicture(running.window);
      assert.equal(await image([picture.toolbar, "-format", "%k %[pixel:p{56,27}]", "info:"]), "1 srgb(246,245,244)");
      assert.deepEqual(await descendantsNamed(running.pid, WEB_PROCESS), []);
      assert.ok(await isAlive(running.pid));
      assert.deepEqual(
        (await programWindows(desktop, WM_CLASS)).map((window) => window.id),
        [running.window.id],
      );
    } finally {
      await end(running);
    }
  });
});
