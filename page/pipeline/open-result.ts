// The pipeline's front door: from the text of a document file to an open result.

import { buildDocumentPage } from "./compose.ts";
import { extractManifest } from "./extract.ts";
import { isFilled } from "./json.ts";
import type { Manifest } from "./manifest.ts";
import { validateManifest } from "./validate.ts";

export const NO_MANIFEST_MESSAGE = "Geçerli VMD manifest bulunamadı.";
export const ISSUE_SEPARATOR = " · ";

export type OpenStatus = "idle" | "error" | "ready";

// Each status carries its own fields; the others are declared absent so that
// readers may look at any of them on an unnarrowed result.
export interface IdleResult {
  status: "idle";
  message?: never;
  manifest?: never;
  html?: never;
  label?: never;
}

export interface ErrorResult {
  status: "error";
  message: string;
  manifest?: never;
  html?: never;
  label?: never;
}

export interface ReadyResult {
  status: "ready";
  message?: never;
  manifest: Manifest;
  html: string;
  label: string;
}

export type OpenResult = IdleResult | ErrorResult | ReadyResult;

/** Raises an error only where rendering or page composition fails. */
export function buildOpenResult(text: string, label: string): OpenResult {
  const value = extractManifest(text);
  if (value === undefined || !isFilled(value)) return { status: "error", message: NO_MANIFEST_MESSAGE };
  const validation = validateManifest(value);
  if (!validation.ok) {
    return { status: "error", message: validation.issues.map((issue) => issue.message).join(ISSUE_SEPARATOR) };
  }
  const html = buildDocumentPage(validation.manifest);
  return { status: "ready", manifest: validation.manifest, html, label };
}
