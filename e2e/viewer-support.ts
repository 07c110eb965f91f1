// Helpers for the viewer's end-to-end tests: the program's windows, one
// program per scenario, the colour preference, file opens seen by the kernel,
// and what the shell page shows.

import { execFile, spawn, type ChildProcess } from "node:child_process";
import { mkdir, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { Readable } from "node:stream";
import { promisify } from "node:util";

import { stopProcess, type Desktop } from "./harness/desktop.ts";
import { chooseFile, closeDialogs, mainWindow } from "./harness/dialogs.ts";
import { WHOLE_DOCUMENT_IN_FRAME } from "./harness/shell-snapshot.ts";
import { callBridge, startProgram, WAIT_TIMEOUT_MS, waitFor, WM_CLASS } from "./harness/program.ts";
import type { Session } from "./harness/webdriver.ts";
import { programWindows } from "./harness/x11.ts";

export { shellSnapshot, type ShellSnapshot } from "./harness/shell-snapshot.ts";

export {
  cancelDialog,
  chooseFile,
  chooseOnlyFileBelow,
  dialogWindow,
  dialogWindows,
  focusDialog,
  mainWindow,
  noDialogWindow,
  printToFile,
} from "./harness/dialogs.ts";

const run = promisify(execFile);

export type Scheme = "light" | "dark";

/** The GTK settings file of the desktop; the program reads it when it starts. */
function settingsFile(desktop: Desktop): string {
  return join(String(desktop.env["XDG_CONFIG_HOME"]), "gtk-4.0", "settings.ini");
}

// WebKitGTK takes prefers-color-scheme from GTK's dark preference, which a
// settings file sets as well as a desktop would.
export async function preferScheme(desktop: Desktop, scheme: Scheme): Promise<void> {
  const file = settingsFile(desktop);
  if (scheme === "light") {
    await rm(file, { force: true });
    return;
  }
  await mkdir(join(file, ".."), { recursive: true });
  await writeFile(file, "[Settings]\ngtk-application-prefer-dark-theme=1\n");
}

/** The centre of the element's box, in the main window's coordinates. */
export function centreOf(session: Session, selector: string): Promise<[number, number]> {
  return session.execute<[number, number]>(
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`,
    selector,
  );
}

// A real pointer click through the X server: WebKitWebDriver's element click
// answers "unsupported operation" for this web view.
export async function clickAt(desktop: Desktop, [x, y]: [number, number]): Promise<void> {
  const window = await mainWindow(desktop);
  await run("xdotool", ["mousemove", "--window", window.id, String(x), String(y), "click", "1"], {
    env: desktop.env,
    timeout: 10_000,
  });
  // Park the pointer where no tooltip can show up over a dialog.
  await run("xdotool", ["mousemove", "1270", "1010"], { env: desktop.env, timeout: 10_000 });
}

export async function click(desktop: Desktop, session: Session, selector: string): Promise<void> {
  await clickAt(desktop, await centreOf(session, selector));
}

/** Opens `path` as the user does: the open button, then the file dialog. */
export async function openThroughDialog(desktop: Desktop, session: Session, path: string): Promise<void> {
  await click(desktop, session, ".toolbar button.primary");
  await chooseFile(desktop, path);
}

/**
 * Runs `body` against the program started with `args`, and ends the program
 * afterwards, with whatever dialog the body left open.
 */
export async function withProgram<T>(
  desktop: Desktop,
  args: readonly string[],
  body: (session: Session) => Promise<T>,
  binary?: string,
): Promise<T> {
  const session = await startProgram(desktop, args, binary);
  try {
    return await body(session);
  } finally {
    await closeDialogs(desktop);
    await session.delete().catch(() => undefined);
    await waitFor("the program to end", async () =>
      (await programWindows(desktop, WM_CLASS)).length === 0 ? true : undefined,
    );
  }
}

/** Waits until the shell container has a child that matches `selector`. */
export function waitForContent(session: Session, selector: string, timeoutMs = WAIT_TIMEOUT_MS): Promise<true> {
  return waitFor(
    `the shell to show ${selector}`,
    async () =>
      (await session.execute<boolean>(
        `return document.querySelector(arguments[0]) !== null`,
        `.shell > ${selector}`,
      )) || undefined,
    timeoutMs,
  );
}

/**
 * The whole document in the frame, and two animation frames after it: laid
 * out in the page. What the window shows of it is for `waitForPainted`.
 */
export async function waitForWholeDocument(session: Session): Promise<void> {
  await waitFor(
    "the whole document in the frame",
    async () => (await session.execute<boolean>(WHOLE_DOCUMENT_IN_FRAME)) || undefined,
  );
  await session.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(arguments[0]))`);
}

// Counts the times each watched file is opened, as the kernel reports them
// (inotify IN_OPEN): every read of a document by the host opens it once.
const WATCHER = `
import ctypes, os, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
IN_OPEN = 0x20
names = {}
for path in sys.argv[1:]:
    wd = libc.inotify_add_watch(fd, path.encode(), IN_OPEN)
    if wd < 0:
        sys.exit("cannot watch " + path)
    names[wd] = path
print("", flush=True)
while True:
    data = os.read(fd, 65536)
    offset = 0
    while offset < len(data):
        wd, mask, cookie, length = struct.unpack_from("iIII", data, offset)
        offset += 16 + length
        if mask & IN_OPEN:
            print(names[wd], flush=True)
`;

export interface OpenWatch {
  opens(path: string): number;
  stop(): Promise<void>;
}

export async function watchOpens(paths: readonly string[]): Promise<OpenWatch> {
  const child: ChildProcess = spawn("python3", ["-c", WATCHER, ...paths], { stdio: ["ignore", "pipe", "inherit"] });
  const lines: string[] = [];
  let ready = (): void => undefined;
  const started = new Promise<void>((resolve) => (ready = resolve));
  let buffered = "";
  (child.stdout as Readable).on("data", (chunk: Buffer) => {
    buffered += chunk.toString();
    let end: number;
    while ((end = buffered.indexOf("\n")) >= 0) {
      const line = buffered.slice(0, end);
      buffered = buffered.slice(end + 1);
      if (line === "") ready();
      else lines.push(line);
    }
  });
  const timeout = setTimeout(() => child.kill(), 10_000);
  const exited = new Promise<never>((_, fail) => child.once("exit", () => fail(new Error("the file watcher ended"))));
  exited.catch(() => undefined);
  await Promise.race([started, exited]).finally(() => clearTimeout(timeout));
  return {
    opens: (path) => lines.filter((line) => line === path).length,
    stop: () => stopProcess(child),
  };
}

/**
 * Returns once every answer the host sent the page before now has reached it:
 * the host answers in order, so a round trip of our own comes back after them.
 */
export async function answered(session: Session): Promise<void> {
  const reply = await callBridge(session, "cli_open_paths");
  if (!reply.ok) throw new Error(`the host did not answer: ${JSON.stringify(reply)}`);
}
