import type { InvokeCommand } from "./bridge.ts";
import { deepFreeze } from "./deep-freeze.ts";

export interface DialogFilter {
  readonly name: string;
  readonly extensions: readonly string[];
}

export interface DialogOptions {
  readonly multiple?: boolean;
  readonly filters?: readonly DialogFilter[];
}

// One .vmd file; deliberately no "all files" filter, title or start folder.
export const DIALOG_OPTIONS: DialogOptions = deepFreeze({
  multiple: false,
  filters: [{ name: "Vomad Document", extensions: ["vmd"] }],
});

export interface HostRequests {
  /** Settles with the chosen path, or null when the dialog is closed without a choice. */
  showOpenDialog(options?: DialogOptions): Promise<unknown>;
  /** Settles with the whole text of the file. */
  readDocumentText(path: string): Promise<unknown>;
  /** Settles with the document paths of the host's command line. */
  cliOpenPaths(): Promise<unknown>;
}

export function createHostRequests(invokeCommand: InvokeCommand): HostRequests {
  return {
    showOpenDialog: (options = {}) => invokeCommand("dialog.open", { options: deepFreeze(options) }),
    readDocumentText: (path) => invokeCommand("read_text_file", { path }),
    cliOpenPaths: () => invokeCommand("cli_open_paths", {}),
  };
}
