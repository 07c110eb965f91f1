// Whether the window on the screen shows the page as the engine has painted
// it now: a web view shows its last paint until the next one reaches the
// window, so a page that has changed can still look as it did before.

import { rm, writeFile } from "node:fs/promises";

import type { Desktop } from "./desktop.ts";
import { waitFor } from "./program.ts";
import type { Session } from "./webdriver.ts";
import { pixelsUnlike, screenshot, type X11Window } from "./x11.ts";

/**
 * Takes screenshots into `file` until the window's area of one looks like
 * the engine's own picture of the page.
 */
export async function screenshotShowingPage(
  desktop: Desktop,
  session: Session,
  window: X11Window,
  file: string,
): Promise<void> {
  const page = `${file}.page.png`;
  let unlike = NaN;
  try {
    await waitFor("the window to show the page as painted", async () => {
      await screenshot(desktop, file);
      await writeFile(page, await session.screenshot());
      unlike = await pixelsUnlike(desktop, file, window, page);
      return unlike === 0 || undefined;
    });
  } catch (error) {
    throw new Error(`${(error as Error).message}: ${unlike} pixels unlike the page`);
  } finally {
    await rm(page, { force: true });
  }
}
