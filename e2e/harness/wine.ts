// Wine prefixes for the tests and benchmarks that run Ombrix.exe: made, and
// their environment named, by scripts/lib/wine-prefix.sh alone.

import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";

const exec = promisify(execFile);
const WINE_PREFIX = join(import.meta.dirname, "../../scripts/lib/wine-prefix.sh");

/** Makes the prefix `folder` on the display of `base`; `base` with the prefix's environment. */
export async function winePrefixOnDisplay(folder: string, base: NodeJS.ProcessEnv): Promise<NodeJS.ProcessEnv> {
  const { stdout } = await exec("bash", [WINE_PREFIX, "--print-environment", "--display", folder], { env: base });
  const env = { ...base };
  for (const line of stdout.split("\n").filter(Boolean)) {
    const equals = line.indexOf("=");
    if (equals < 0) delete env[line];
    else env[line.slice(0, equals)] = line.slice(equals + 1);
  }
  return env;
}

/** Ends every process still running in the prefix `folder`. */
export async function endWinePrefix(folder: string): Promise<void> {
  await exec("bash", [WINE_PREFIX, "--environment-only", folder, "wineserver", "-k"]);
}
