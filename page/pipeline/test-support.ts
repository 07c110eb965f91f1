// Shared pieces of the pipeline tests: table runner, exact error check, containers.

import assert from "node:assert/strict";
import { test } from "node:test";

/** Runs one test per row; `name` gives each row its title. */
export function eachCase<Row>(rows: readonly Row[], name: (row: Row) => string, check: (row: Row) => void): void {
  for (const row of rows) test(name(row), () => check(row));
}

/** Asserts that `run` raises an instance of Error with exactly this message. */
export function assertFailsWith(run: () => unknown, message: string): void {
  let raised: unknown = undefined;
  let didRaise = false;
  try {
    run();
  } catch (error) {
    raised = error;
    didRaise = true;
  }
  assert.ok(didRaise, `expected the error "${message}", but nothing was raised`);
  assert.ok(raised instanceof Error, `expected an Error instance, got ${String(raised)}`);
  assert.equal(raised.message, message);
}

/** A document file that carries `manifestText` as its manifest. */
export function documentWith(manifestText: string): string {
  return `<!doctype html>\n<html><head><title>t</title></head><body>\n<script id="vmd-content" type="application/json">${manifestText}</script>\n</body></html>\n`;
}

export const VALID_HEAD = { schema: "vomad/vmd/1.0", lang: "tr", mode: "sealed", title: "Rapor" } as const;

/** A valid manifest with the given blocks and extra members. */
export function manifestWith(blocks: unknown[], extra: Record<string, unknown> = {}): Record<string, unknown> {
  return { ...VALID_HEAD, blocks, ...extra };
}

/** `depth` lists nested inside each other around `inner`, built without recursion. */
export function nestedLists(depth: number, inner: unknown): unknown {
  let value: unknown = inner;
  for (let i = 0; i < depth; i++) value = [value];
  return value;
}

/** `depth` sections nested inside each other around `inner`, built without recursion. */
export function nestedSections(depth: number, inner: unknown[]): Record<string, unknown> {
  let blocks: unknown[] = inner;
  for (let i = 0; i < depth - 1; i++) blocks = [{ type: "section", blocks }];
  return { type: "section", blocks };
}
