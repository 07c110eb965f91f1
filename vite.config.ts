import { defineConfig } from "vite";

// The page is served by the program itself; the dev server stands in for it
// on the loopback development address.
export default defineConfig({
  root: "page",
  base: "/",
  // Names stay readable in the served script (and in its stack traces); the
  // program stores it brotli-compressed, where names cost little.
  esbuild: { minifyIdentifiers: false },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: false,
    reportCompressedSize: false,
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
});
