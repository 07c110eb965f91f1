// The program's widgets through the accessibility bus: the states the tests
// wait for, which neither the X server nor the page can see (a dialog's
// widgets, which of them has the keyboard focus).

import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";

import type { Desktop } from "./desktop.ts";
import { WM_CLASS } from "./program.ts";

const run = promisify(execFile);
const SCRIPT = join(import.meta.dirname, "accessibility.py");
// Debian's own Python, which has the GObject bindings (python3-gi).
const PYTHON = "/usr/bin/python3";

export interface AccessibleNode {
  readonly role: string;
  readonly name: string;
  readonly states: readonly string[];
  /** For widgets that hold text: how many characters they hold. */
  readonly characters?: number;
  readonly children: readonly AccessibleNode[];
}

async function accessibility(desktop: Desktop, ...args: string[]): Promise<string> {
  const { stdout } = await run(PYTHON, [SCRIPT, args[0] as string, WM_CLASS, ...args.slice(1)], {
    env: desktop.env,
    timeout: 20_000,
    maxBuffer: 1 << 24,
  });
  return stdout;
}

export async function accessibleTree(desktop: Desktop): Promise<AccessibleNode> {
  return JSON.parse(await accessibility(desktop, "tree")) as AccessibleNode;
}

export function findAccessible(
  node: AccessibleNode,
  matches: (node: AccessibleNode) => boolean,
): AccessibleNode | undefined {
  if (matches(node)) return node;
  for (const child of node.children) {
    const found = findAccessible(child, matches);
    if (found !== undefined) return found;
  }
  return undefined;
}

export const hasFocus = (node: AccessibleNode): boolean => node.states.includes("focused");

export async function setAccessibleText(desktop: Desktop, name: string, text: string): Promise<void> {
  await accessibility(desktop, "set-text", name, text);
}

export async function activateAccessible(desktop: Desktop, name: string): Promise<void> {
  await accessibility(desktop, "activate", name);
}

export async function focusAccessible(desktop: Desktop, name: string): Promise<void> {
  await accessibility(desktop, "focus", name);
}
