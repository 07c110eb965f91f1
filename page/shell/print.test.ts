import assert from "node:assert/strict";
import { it } from "node:test";
import { printDocument } from "./print.ts";

it("prints the first .viewer element's window, and does nothing without one", () => {
  const printed: string[] = [];
  const pageWith = (frame: unknown) => ({
    querySelector: (selector: string) => {
      assert.equal(selector, ".viewer");
      return frame as Element | null;
    },
  });
  printDocument(pageWith({ contentWindow: { print: () => printed.push("frame") } }));
  printDocument(pageWith(null));
  printDocument(pageWith({ contentWindow: null }));
  printDocument(pageWith({}));
  assert.deepEqual(printed, ["frame"]);
});
