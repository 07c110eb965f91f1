// What the viewer's shell page shows, read in one round trip: the same
// reading for every engine the page is tested in.

import type { Session } from "./webdriver.ts";

/** What the shell page shows, read in one round trip. */
export interface ShellSnapshot {
  /** Tag, class and text of each child of the shell container. */
  readonly shell: { tag: string; className: string; text: string }[];
  /** Tag, class, type and text of each child of the toolbar. */
  readonly toolbar: { tag: string; className: string; type: string | null; text: string }[];
}

export function shellSnapshot(session: Session): Promise<ShellSnapshot> {
  return session.execute<ShellSnapshot>(`
    const shell = document.querySelector("#root > .shell");
    const toolbar = shell.querySelector(":scope > header.toolbar");
    return {
      shell: [...shell.children].map((e) => ({ tag: e.localName, className: e.className, text: e.textContent })),
      toolbar: [...toolbar.children].map((e) => ({
        tag: e.localName, className: e.className, type: e.getAttribute("type"), text: e.textContent })),
    };`);
}
