// Cuts the manifest out of a document file by plain text search and reads it as JSON.

import type { JsonValue } from "./json.ts";
import { trimText } from "./trim.ts";

const MARKER = 'id="vmd-content"';
const CLOSING_TAG = "</script>";

/** The JSON value of the manifest, or `undefined` when none can be read. */
export function extractManifest(text: string): JsonValue | undefined {
  const marker = text.indexOf(MARKER);
  if (marker === -1) return undefined;
  const tagEnd = text.indexOf(">", marker);
  if (tagEnd === -1) return undefined;
  const closing = text.indexOf(CLOSING_TAG, tagEnd);
  if (closing === -1) return undefined;
  return parseJson(trimText(text.slice(tagEnd + 1, closing)));
}

/**
 * Strict RFC 8259 reading. JSON.parse already refuses everything the format
 * refuses; any failure, a nesting too deep for the engine included, is nothing.
 */
export function parseJson(text: string): JsonValue | undefined {
  try {
    return JSON.parse(text) as JsonValue;
  } catch {
    return undefined;
  }
}
