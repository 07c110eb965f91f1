// The desktop's colour scheme as the program reads it: a stand-in settings
// portal (settings_portal.py) on the desktop's private session bus.

import { spawn } from "node:child_process";
import { join } from "node:path";

import { stopProcess, type Desktop } from "./desktop.ts";

const READY_TIMEOUT_MS = 10_000;
// Debian's own Python, which has the GObject bindings (python3-gi).
const PYTHON = "/usr/bin/python3";

export type ColorScheme = "default" | "dark" | "light";
const CODES: Record<ColorScheme, number> = { default: 0, dark: 1, light: 2 };

export interface SettingsPortal {
  /** Changes the scheme and returns once the change has been announced on the bus. */
  set(scheme: ColorScheme): Promise<void>;
  stop(): Promise<void>;
}

export async function startSettingsPortal(desktop: Desktop, scheme: ColorScheme): Promise<SettingsPortal> {
  const portal = spawn(PYTHON, [join(import.meta.dirname, "settings_portal.py"), String(CODES[scheme])], {
    env: desktop.env,
    stdio: ["pipe", "pipe", "inherit"],
  });
  let output = "";
  portal.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const said = async (line: string): Promise<void> => {
    const deadline = Date.now() + READY_TIMEOUT_MS;
    while (!output.split("\n").includes(line)) {
      if (Date.now() > deadline || portal.exitCode !== null) throw new Error(`the settings portal did not say ${line}`);
      await new Promise((done) => setTimeout(done, 20));
    }
    output = "";
  };
  try {
    await said("ready");
  } catch (error) {
    await stopProcess(portal);
    throw error;
  }
  return {
    async set(next) {
      portal.stdin.write(`${CODES[next]}\n`);
      await said(`set ${CODES[next]}`);
    },
    stop: () => stopProcess(portal),
  };
}
