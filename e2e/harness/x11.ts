// The window as the X server sees it, through xdotool, xprop and ImageMagick.

import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";

import type { Desktop } from "./desktop.ts";

const run = promisify(execFile);
const TOOL_TIMEOUT_MS = 10_000;

async function tool(desktop: Desktop, command: string, args: string[]): Promise<string> {
  const { stdout } = await run(command, args, { env: desktop.env, timeout: TOOL_TIMEOUT_MS });
  return stdout;
}

// xdotool search ends with 1 when nothing matches; any other failure is the tool's
// and must not read as "no windows".
async function searchWindows(desktop: Desktop, args: string[]): Promise<string> {
  try {
    return await tool(desktop, "xdotool", ["search", ...args]);
  } catch (error) {
    const failure = error as { code?: unknown; stdout?: string; stderr?: string };
    if (failure.code === 1 && !failure.stdout && !failure.stderr) return "";
    throw error;
  }
}

export interface X11Window {
  readonly id: string;
  readonly name: string;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** The mapped windows of a class or of a process (GTK also makes a 1x1 leader window, left out). */
export async function programWindows(desktop: Desktop, wmClass: string, pid?: number): Promise<X11Window[]> {
  const by = pid === undefined ? ["--class", wmClass] : ["--pid", String(pid)];
  const ids = (await searchWindows(desktop, ["--onlyvisible", ...by])).split("\n").filter((id) => id !== "");
  const windows: X11Window[] = [];
  for (const id of ids) {
    const shell = await tool(desktop, "xdotool", ["getwindowgeometry", "--shell", id]);
    const field = (key: string): number => Number(new RegExp(`^${key}=(-?\\d+)`, "m").exec(shell)?.[1] ?? NaN);
    const name = (await tool(desktop, "xdotool", ["getwindowname", id])).replace(/\n$/, "");
    windows.push({ id, name, x: field("X"), y: field("Y"), width: field("WIDTH"), height: field("HEIGHT") });
  }
  return windows.filter((window) => window.width > 1 && window.height > 1);
}

/** The sizes of the icon images the window carries in _NET_WM_ICON, e.g. "16x16". */
export async function windowIconSizes(desktop: Desktop, id: string): Promise<string[]> {
  const text = await tool(desktop, "xprop", ["-id", id, "_NET_WM_ICON"]);
  return [...text.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((match) => `${match[1]}x${match[2]}`);
}

export async function pressKeys(desktop: Desktop, ...keys: string[]): Promise<void> {
  await tool(desktop, "xdotool", ["key", "--clearmodifiers", ...keys]);
}

export async function focusWindow(desktop: Desktop, id: string): Promise<void> {
  await tool(desktop, "xdotool", ["windowfocus", "--sync", id]);
}

/** Popups (menus, tooltips, completion lists) bypass the window manager; windows and dialogs do not. */
export async function isPopup(desktop: Desktop, id: string): Promise<boolean> {
  return /Override Redirect State: yes/.test(await tool(desktop, "xwininfo", ["-id", id]));
}

/** The window that has the X input focus. */
export async function focusedWindow(desktop: Desktop): Promise<string> {
  return (await tool(desktop, "xdotool", ["getwindowfocus"])).trim();
}

/** The window's area of the screen as a PNG file: what the user sees of it, whatever draws it. */
export async function windowScreenshot(desktop: Desktop, window: X11Window, file: string): Promise<void> {
  const area = `${window.width}x${window.height}+${window.x}+${window.y}`;
  await tool(desktop, "import", ["-window", "root", "-crop", area, "+repage", file]);
}

/** How many distinct colours a picture holds. */
export async function colours(desktop: Desktop, file: string): Promise<number> {
  return Number(await tool(desktop, "convert", [file, "-format", "%k", "info:"]));
}

/** How many pixels of two pictures of the same size differ by more than `fuzzPercent` % (by default, at all). */
export async function pixelsUnlike(desktop: Desktop, a: string, b: string, fuzzPercent = 0): Promise<number> {
  // compare answers on standard error, and ends with 1 when the pictures differ.
  const { stderr } = await run("compare", ["-metric", "AE", "-fuzz", `${fuzzPercent}%`, a, b, "null:"], {
    env: desktop.env,
    timeout: TOOL_TIMEOUT_MS,
  }).catch((error: { code?: unknown; stderr?: string }) => {
    if (error.code === 1) return { stderr: error.stderr ?? "" };
    throw error;
  });
  const count = Number(stderr.trim());
  if (!Number.isInteger(count)) throw new Error(`compare gave no pixel count: ${stderr}`);
  return count;
}

export async function typeText(desktop: Desktop, text: string): Promise<void> {
  await tool(desktop, "xdotool", ["type", "--delay", "20", text]);
}

/** Closes a window the way a window manager's close button does. */
export async function closeWindow(desktop: Desktop, id: string): Promise<void> {
  await tool(desktop, await closeWindowHelper(desktop), [id]);
}

const helpers = new Map<string, Promise<string>>();

// Built once per desktop, into its folder.
function closeWindowHelper(desktop: Desktop): Promise<string> {
  let helper = helpers.get(desktop.dir);
  if (helper === undefined) {
    const file = join(desktop.dir, "close_window");
    helper = run("cc", [join(import.meta.dirname, "close_window.c"), "-o", file, "-lX11"], { timeout: 60_000 }).then(
      () => file,
    );
    helpers.set(desktop.dir, helper);
  }
  return helper;
}
