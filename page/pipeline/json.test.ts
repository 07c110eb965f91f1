import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { isFilled, isPlainObject, readMember, type JsonMember } from "./json.ts";
import { isBlank, trimText } from "./trim.ts";
import { eachCase } from "./test-support.ts";

const TRIMMED = [
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
  0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
];

describe("trimText", () => {
  test("removes exactly the blank set from both ends", () => {
    for (let code = 0; code <= 0xffff; code++) {
      const char = String.fromCharCode(code);
      const expected = TRIMMED.includes(code) ? "x" : `${char}x${char}`;
      assert.equal(trimText(`${char}x${char}`), expected, `U+${code.toString(16)}`);
    }
  });

  eachCase(
    [
      ["\u0085a\u200b", "\u0085a\u200b"],
      ["\u180ea", "\u180ea"],
      ["\u001ca\u001f", "\u001ca\u001f"],
      [" \t a b \r\n", "a b"],
      ["\ufeff\u00a0", ""],
      ["", ""],
    ] as const,
    ([input]) => `keeps the inside and what is no blank: ${JSON.stringify(input)}`,
    ([input, expected]) => assert.equal(trimText(input), expected),
  );

  test("blank means empty after trimming", () => {
    assert.equal(isBlank(" \u3000\n"), true);
    assert.equal(isBlank(" \u200b "), false);
  });
});

describe("isFilled", () => {
  eachCase<[JsonMember, boolean]>(
    [
      [undefined, false],
      [null, false],
      [false, false],
      [0, false],
      [-0, false],
      ["", false],
      [[], true],
      [{}, true],
      ["0", true],
      ["  ", true],
      [true, true],
      [-1.5, true],
    ],
    ([value, filled]) => `${String(JSON.stringify(value))} ${filled ? "is" : "is not"} filled`,
    ([value, filled]) => assert.equal(isFilled(value), filled),
  );
});

describe("readMember", () => {
  test("reads own members only, the prototype's names are data", () => {
    const object = JSON.parse('{"__proto__":1,"constructor":2,"toString":3}');
    assert.equal(readMember(object, "__proto__"), 1);
    assert.equal(readMember(object, "constructor"), 2);
    assert.equal(readMember(object, "toString"), 3);
    assert.equal(readMember({}, "toString"), undefined);
    assert.equal(readMember({}, "constructor"), undefined);
    assert.equal(readMember({ a: null }, "a"), null);
  });

  test("any value but an object or null has no members", () => {
    for (const value of ["abc", 5, true, false, ["x"], undefined] as JsonMember[]) {
      assert.equal(readMember(value, "length"), undefined);
      assert.equal(readMember(value, "type"), undefined);
    }
  });

  test("reading a member of null raises an error", () => {
    assert.throws(() => readMember(null, "type"), TypeError);
  });

  test("isPlainObject answers true for objects only", () => {
    assert.deepEqual(
      [{}, [], null, "x", 1, true].map((value) => isPlainObject(value)),
      [true, false, false, false, false, false],
    );
  });
});
