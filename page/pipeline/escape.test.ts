import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { escapeHtml } from "./escape.ts";
import { eachCase } from "./test-support.ts";

describe("escapeHtml", () => {
  eachCase(
    [
      ["", ""],
      ["plain text ğüşıöç", "plain text ğüşıöç"],
      ["a & b", "a &amp; b"],
      ["<b>", "&lt;b&gt;"],
      ['"q"', "&quot;q&quot;"],
      ["it's", "it's"],
      ["&amp;", "&amp;amp;"],
      ["&lt;&", "&amp;lt;&amp;"],
      ['<a href="x">&</a>', "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"],
      ["\u0000\u0085\ud800", "\u0000\u0085\ud800"],
    ] as const,
    ([input]) => JSON.stringify(input),
    ([input, expected]) => assert.equal(escapeHtml(input), expected),
  );

  test("takes texts only", () => {
    for (const value of [5, true, null, undefined, ["a"], {}]) {
      assert.throws(() => escapeHtml(value as unknown as string), TypeError);
    }
  });
});
