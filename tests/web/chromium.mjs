// Starts the system's Chromium headless through puppeteer-core (whose own
// browser download is not used): the browser named by CHROMIUM, else the
// first chromium on PATH, with a new empty profile, WebGL 2 on SwiftShader,
// and nothing that reaches out to the network by itself.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to the browser to use)');
}

// The browser, and a close() that also removes its profile.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-chromium-'));
  const args = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--mute-audio', `--user-data-dir=${profile}`];
  // Chromium will not start as root without this; it turns off its protection, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), ignoreDefaultArgs: true, pipe: true,
                                           args: [...args, '--remote-debugging-pipe', 'about:blank'] });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
